"""Command line of the codec for the C++ tests.

  cli.py samples         every received message's sample bodies, encoded and decoded
  cli.py refused         bodies the lobby must refuse
  cli.py decode-sent     reads "<id> <hex>" lines on stdin, decodes each as the lobby's
                         request of that id
  cli.py sent-ids        the ids of every request the lobby sends, one "msg" block each
  cli.py selftest        encode(sample) then decode gives the sample back
  cli.py text-prefix N.. the length prefix of a counted string of N bytes, one per line
  cli.py mail-store      reads "record <id> <title hex> <value1> <value2> <sender hex>
                         <time> <read>", "body <hex>" and "index <id>..." lines on stdin
                         (hex "-" for empty) and prints each as the lobby's mail store
                         writes it: "record <hex>", "body <hex>", "index <text>"

Output blocks: "msg <id> <name> <tag>", "hex <body>", "rest <bytes left>", "f <path> <value>"
lines, "end"; a body that cannot be decoded gives "error <kind> <code>" before "end"."""

import os
import sys

if __package__ in (None, ""):
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    from gamecentre import mailstore, records  # noqa: E402
    from gamecentre.codec import CodecError, Writer  # noqa: E402
else:
    from . import mailstore, records
    from .codec import CodecError, Writer


def _emit(out, msg_id, name, tag, body, fields):
    out.append("msg %d %s %s" % (msg_id, name, tag))
    out.append("hex %s" % (body.hex() or "-"))
    try:
        value, rest = records.decode(fields, body)
    except CodecError as e:
        out.append("error %s %d" % (e.kind, e.code))
    else:
        out.append("rest %d" % rest)
        for path, v in records.flatten(value):
            out.append("f %s %s" % (path, v or "-"))
    out.append("end")


def cmd_samples(out):
    for msg_id, (name, fields, variants) in sorted(records.RECEIVED.items()):
        for i, choices in enumerate(variants):
            body = records.encode(fields, records.sample(fields, choices))
            _emit(out, msg_id, name, "v%d" % i, body, fields)


def cmd_refused(out):
    for tag, (msg_id, choices) in sorted(records.REFUSED.items()):
        name, fields, _ = records.RECEIVED[msg_id]
        body = records.encode(fields, records.sample(fields, choices))
        _emit(out, msg_id, name, tag, body, fields)


def cmd_decode_sent(out, lines):
    for line in lines:
        parts = line.split()
        if not parts:
            continue
        msg_id = int(parts[0])
        body = bytes.fromhex(parts[1]) if len(parts) > 1 and parts[1] != "-" else b""
        if msg_id not in records.SENT:
            out.append("msg %d unknown -" % msg_id)
            out.append("error unknown 0")
            out.append("end")
            continue
        name, fields = records.SENT[msg_id]
        _emit(out, msg_id, name, "-", body, fields)


def cmd_selftest(out):
    bad = 0
    tables = [(i, n, f, v) for i, (n, f, v) in records.RECEIVED.items()]
    tables += [(i, n, f, [{}]) for i, (n, f) in records.SENT.items()]
    for msg_id, name, fields, variants in tables:
        for choices in variants:
            if any(isinstance(v, int) and v < 0 for v in choices.values()):
                continue  # negative counts read as none
            value = records.sample(fields, choices)
            try:
                got, rest = records.decode(fields, records.encode(fields, value))
            except CodecError:
                continue  # over-range variants
            if rest == 0 and got != value:
                bad += 1
                out.append("mismatch %d %s %r" % (msg_id, name, choices))
    out.append("selftest %s" % ("ok" if bad == 0 else "failed"))
    return bad == 0


def cmd_text_prefix(out, lengths):
    for n in lengths:
        w = Writer()
        w.text(b"x" * n)
        out.append("prefix %d %s" % (n, w.bytes()[:-n or None].hex()))


def _hex(word):
    return b"" if word == "-" else bytes.fromhex(word)


def cmd_mail_store(out, lines):
    for line in lines:
        w = line.split()
        if not w:
            continue
        if w[0] == "record":
            mail = {"id": int(w[1]), "title": _hex(w[2]), "value1": int(w[3]),
                    "value2": int(w[4]), "sender": _hex(w[5]), "time": int(w[6]),
                    "read": int(w[7])}
            out.append("record %s" % mailstore.record(mail).hex())
        elif w[0] == "body":
            out.append("body %s" % mailstore.body_file(_hex(w[1] if len(w) > 1 else "-")).hex())
        elif w[0] == "index":
            out.append("index %s" % (mailstore.index_value(int(i) for i in w[1:]) or "-"))


def main(argv):
    out = []
    cmd = argv[1] if len(argv) > 1 else ""
    ok = True
    if cmd == "samples":
        cmd_samples(out)
    elif cmd == "refused":
        cmd_refused(out)
    elif cmd == "decode-sent":
        cmd_decode_sent(out, sys.stdin.read().splitlines())
    elif cmd == "sent-ids":
        for msg_id, (name, _) in sorted(records.SENT.items()):
            out += ["msg %d %s -" % (msg_id, name), "end"]
    elif cmd == "text-prefix":
        cmd_text_prefix(out, [int(a) for a in argv[2:]])
    elif cmd == "mail-store":
        cmd_mail_store(out, sys.stdin.read().splitlines())
    elif cmd == "selftest":
        ok = cmd_selftest(out)
    else:
        sys.stderr.write(__doc__)
        return 2
    sys.stdout.write("\n".join(out) + "\n")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
