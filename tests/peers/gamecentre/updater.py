"""The updater's end of the update channel, for the C++ tests of the lobby's update client.

  python3 updater.py [--name NAME] [--pid N] [--no-hello] [--exit-on-close]
                    [--end-on-close-message]                  connect and talk
  python3 updater.py encode MESSAGE FIELD=VALUE ...           print one record as hex

The channel is a Unix stream socket "tarnbow.<NAME>" (default RXTB.Novate.Upgrade) in the
per-user runtime folder: $XDG_RUNTIME_DIR/gamecentre/ when that variable names a folder,
else /tmp/gamecentre-<uid>/.

Frames: a 16-byte little-endian header (payload size u32, routing i32 = -2, type u16 =
0xFFFF hello or 0xF001 data, flags u16 = 2, serial u32) and the payload. A hello carries the
sender's process id (u32). Every data payload is one update message: a fixed-size record
that begins with its size (u32) and id (u32); ints are i32; texts are fixed GBK fields padded
with zero bytes (a text as wide as its field has no terminating zero).

Connecting, it prints "CONNECTED" (or "NOCONNECT" and ends), then sends its hello with its
own process id (or --pid) unless --no-hello. Events, one per line:
  "HELLO pid"                          the lobby's hello
  "MSG NAME field=value ..."           a decoded message: ints in decimal, texts in hex ("-"
                                       for an empty text)
  "BADFRAME why" / "BADMSG why"        a frame or record that breaks the layout
  "CLOSED"                             the lobby closed its end (with --exit-on-close
                                       the peer then ends, as the updater does; it
                                       also outlives the end of its input)
With --end-on-close-message the peer ends after the line of a CLOSE message, as the
updater closes when the lobby asks it to.
Commands on stdin: "hello [PID]", "result KEYHEX NAMEHEX RESULT TEXTHEX" (module result),
"lobbyresult RESULT TEXTHEX", "raw HEX", "data HEX" (a data frame around HEX),
"close", "quit". HEX "-" is empty.

encode MESSAGE is one of the names below; fields not given are 0 or empty; text values
are given in hex.
"""

import os
import socket
import struct
import sys
import threading

ROUTING = -2
HELLO = 0xFFFF
DATA = 0xF001
FLAGS = 2

MODULE_FIELDS = [("servertype", "i"), ("name", 256), ("key", 256), ("local", 1024),
                 ("net", 1024), ("temp", 1024)]

MESSAGES = {
    12817: ("ADD_SERVER", 1040, [("host", 1024), ("type", "i"), ("extra", "i")]),
    12818: ("UPDATE_MODULE", 3596, MODULE_FIELDS),
    12819: ("MODULE_RESULT", 1548, [("key", 256), ("name", 256), ("result", "i"),
                                    ("text", 1024)]),
    12820: ("UPDATE_LOBBY", 4128, MODULE_FIELDS + [
        ("repeat", "i"), ("mode", "i"), ("keeprunning", "i"), ("version", 260),
        ("lobbypath", 260)]),
    12821: ("LOBBY_RESULT", 1036, [("result", "i"), ("text", 1024)]),
    12822: ("CLOSE", 12, [("arg", "i")]),
    12823: ("SET_WINDOW_POS", 32, [("after", "i"), ("x", "i"), ("y", "i"), ("cx", "i"),
                                   ("cy", "i"), ("flags", "i")]),
    12824: ("KEY_CASE", 12, [("flag", "i")]),
    12825: ("SET_SKIN", 12, [("set", "i")]),
}
BY_NAME = {name: (msg_id, size, fields) for msg_id, (name, size, fields) in MESSAGES.items()}

_serial = [2000]
_out_lock = threading.Lock()


def emit(line):
    with _out_lock:
        sys.stdout.write(line + "\n")
        sys.stdout.flush()


def socket_path(name):
    runtime = os.environ.get("XDG_RUNTIME_DIR")
    if runtime and os.path.isdir(runtime):
        folder = os.path.join(runtime, "gamecentre")
    else:
        folder = "/tmp/gamecentre-%d" % os.getuid()
    return os.path.join(folder, "tarnbow." + name)


def frame(frame_type, payload):
    _serial[0] += 1
    return struct.pack("<IiHHI", len(payload), ROUTING, frame_type, FLAGS, _serial[0]) + payload


def encode(name, values):
    msg_id, size, fields = BY_NAME[name]
    body = struct.pack("<II", size, msg_id)
    for field in fields:
        key, kind = field
        value = values.get(key)
        if kind == "i":
            body += struct.pack("<i", int(value or 0))
        else:
            text = bytes.fromhex(value) if value and value != "-" else b""
            body += text[:kind].ljust(kind, b"\0")
    assert len(body) == size
    return body


def decode(payload):
    """The event line of one data payload."""
    if len(payload) < 8:
        return "BADMSG short %d" % len(payload)
    size, msg_id = struct.unpack_from("<II", payload)
    if msg_id not in MESSAGES:
        return "BADMSG id %d" % msg_id
    name, want, fields = MESSAGES[msg_id]
    if size != want or len(payload) != want:
        return "BADMSG size %s %d %d" % (name, size, len(payload))
    parts = ["MSG", name]
    at = 8
    for key, kind in fields:
        if kind == "i":
            parts.append("%s=%d" % (key, struct.unpack_from("<i", payload, at)[0]))
            at += 4
            continue
        raw = payload[at:at + kind]
        at += kind
        text = raw.split(b"\0", 1)[0]
        if any(raw[len(text):]):
            return "BADMSG padding %s %s" % (name, key)
        parts.append("%s=%s" % (key, text.hex() or "-"))
    return " ".join(parts)


class Peer:
    def __init__(self, sock, exit_on_close, end_on_close_message=False):
        self.sock = sock
        self.lock = threading.Lock()
        self.exit_on_close = exit_on_close
        self.end_on_close_message = end_on_close_message

    def send(self, data):
        with self.lock:
            try:
                self.sock.sendall(data)
            except OSError as e:
                emit("ERROR send %s" % e)

    def reader(self):
        pending = b""
        while True:
            try:
                chunk = self.sock.recv(65536)
            except OSError:
                chunk = b""
            if not chunk:
                emit("CLOSED")
                if self.exit_on_close:
                    os._exit(0)
                return
            pending += chunk
            while len(pending) >= 16:
                size, routing, ftype, flags, _ = struct.unpack_from("<IiHHI", pending)
                if len(pending) < 16 + size:
                    break
                payload = pending[16:16 + size]
                pending = pending[16 + size:]
                if routing != ROUTING or flags != FLAGS:
                    emit("BADFRAME header %d %d" % (routing, flags))
                elif ftype == HELLO:
                    if len(payload) != 4:
                        emit("BADFRAME hello %d" % len(payload))
                    else:
                        emit("HELLO %d" % struct.unpack("<I", payload)[0])
                elif ftype == DATA:
                    line = decode(payload)
                    emit(line)
                    if self.end_on_close_message and line.startswith("MSG CLOSE "):
                        os._exit(0)
                else:
                    emit("BADFRAME type %d" % ftype)


def hexarg(text):
    return b"" if text == "-" else bytes.fromhex(text)


def run(argv):
    name = "RXTB.Novate.Upgrade"
    pid = os.getpid()
    say_hello = True
    exit_on_close = False
    end_on_close_message = False
    i = 0
    while i < len(argv):
        if argv[i] == "--name":
            name = argv[i + 1]
            i += 1
        elif argv[i] == "--pid":
            pid = int(argv[i + 1])
            i += 1
        elif argv[i] == "--no-hello":
            say_hello = False
        elif argv[i] == "--exit-on-close":
            exit_on_close = True
        elif argv[i] == "--end-on-close-message":
            end_on_close_message = True
        i += 1
    sock = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    try:
        sock.connect(socket_path(name))
    except OSError as e:
        emit("NOCONNECT %s" % e.__class__.__name__)
        return 1
    emit("CONNECTED")
    peer = Peer(sock, exit_on_close, end_on_close_message)
    reader = threading.Thread(target=peer.reader, daemon=True)
    reader.start()
    if say_hello:
        peer.send(frame(HELLO, struct.pack("<I", pid)))
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        cmd = words[0]
        if cmd == "hello":
            peer.send(frame(HELLO, struct.pack("<I", int(words[1]) if len(words) > 1 else pid)))
        elif cmd == "result":
            peer.send(frame(DATA, encode("MODULE_RESULT", {
                "key": words[1], "name": words[2], "result": words[3], "text": words[4]})))
        elif cmd == "lobbyresult":
            peer.send(frame(DATA, encode("LOBBY_RESULT", {"result": words[1],
                                                          "text": words[2]})))
        elif cmd == "raw":
            peer.send(hexarg(words[1]))
        elif cmd == "data":
            peer.send(frame(DATA, hexarg(words[1])))
        elif cmd == "close":
            sock.shutdown(socket.SHUT_RDWR)
            sock.close()
        elif cmd == "quit":
            break
        emit("DONE %s" % cmd)
    if exit_on_close:
        reader.join()
    return 0


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    if argv and argv[0] == "encode":
        values = dict(arg.split("=", 1) for arg in argv[2:])
        print(encode(argv[1], values).hex())
        return 0
    return run(argv)


if __name__ == "__main__":
    sys.exit(main())
