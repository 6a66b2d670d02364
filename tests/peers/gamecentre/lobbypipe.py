"""The lobby's end of the update channel, for the C++ tests of the updater.

  python3 lobbypipe.py [--name NAME] [--pid N]

Listens on the Unix stream socket "tarnbow.<NAME>" (default RXTB.Novate.Upgrade) in the
per-user runtime folder (see updater.py, whose frame and message layouts it shares) and
prints "LISTENING". It takes one updater at a time: "ACCEPTED" when one connects, then it
sends its hello with its own process id (or --pid). Events, one per line, as updater.py
prints them: "HELLO pid", "MSG NAME field=value ...", "BADFRAME ...", "BADMSG ...",
"CLOSED".

Commands on stdin, each answered by "DONE <command>":
  send NAME field=value ...   one message (names and fields as in updater.py; texts in hex)
  data HEX                    a data frame around HEX
  close                       hangs up on the updater (and waits for the next one)
  quit                        ends
"""

import os
import socket
import struct
import sys
import threading

if __package__ in (None, ""):
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    import updater  # noqa: E402
else:
    from . import updater


def main(argv=None):
    argv = sys.argv[1:] if argv is None else argv
    name = "RXTB.Novate.Upgrade"
    pid = os.getpid()
    i = 0
    while i < len(argv):
        if argv[i] == "--name":
            name = argv[i + 1]
            i += 1
        elif argv[i] == "--pid":
            pid = int(argv[i + 1])
            i += 1
        i += 1
    path = updater.socket_path(name)
    os.makedirs(os.path.dirname(path), mode=0o700, exist_ok=True)
    if os.path.exists(path):
        os.unlink(path)
    listener = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
    listener.bind(path)
    listener.listen(1)
    updater.emit("LISTENING")
    current = {"peer": None}

    def accept_loop():
        while True:
            try:
                sock, _ = listener.accept()
            except OSError:
                return
            peer = updater.Peer(sock, False)
            current["peer"] = peer
            updater.emit("ACCEPTED")
            peer.send(updater.frame(updater.HELLO, struct.pack("<I", pid)))
            peer.reader()

    threading.Thread(target=accept_loop, daemon=True).start()
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        cmd = words[0]
        peer = current["peer"]
        if cmd == "quit":
            break
        if cmd == "send" and peer:
            values = dict(word.split("=", 1) for word in words[2:])
            peer.send(updater.frame(updater.DATA, updater.encode(words[1], values)))
        elif cmd == "data" and peer:
            peer.send(updater.frame(updater.DATA, updater.hexarg(words[1])))
        elif cmd == "close" and peer:
            peer.sock.shutdown(socket.SHUT_RDWR)
            peer.sock.close()
            current["peer"] = None
        updater.emit("DONE %s" % cmd)
    listener.close()
    try:
        os.unlink(path)
    except OSError:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
