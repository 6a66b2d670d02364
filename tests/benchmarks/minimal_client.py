"""What the benches' minimal clients (signin_minimal.py, room_minimal.py) share: a blocking
link to the local game centre (tests/peers/gamecentre/centre.py) and the conversation with
the bench that runs them.

A client prints "READY", then makes one timed attempt for every line it reads ("go") and
answers "DONE <microseconds> [<figure>...]" or "FAIL <step>". It ends when its input closes.
"""

import os
import socket
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "peers"))
from gamecentre import link, records, webcentre  # noqa: E402

MSGRESULT = 10


class Failed(Exception):
    """An attempt that stopped short; its text names the step."""


class Link:
    """One blocking link: the version handshake, then messages."""

    def __init__(self, where, key):
        self.key = key
        self.sock = socket.create_connection(where, timeout=60)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.framer = link.Framer(key)
        self.pending = []
        self.sock.sendall(link.version_packet(key))
        self.wait_for(link.LINK_VERSION)

    def send(self, msg_id, value):
        """Sends `value` as the record the centre expects for `msg_id`."""
        body = records.encode(records.SENT[msg_id][1], value)
        self.sock.sendall(link.packet(msg_id, body, self.key))

    def next(self, *msg_ids):
        """(type, body) of the next message of one of the types; others are dropped."""
        while True:
            while self.pending:
                ptype, body, _, _ = self.pending.pop(0)
                if ptype in msg_ids:
                    return ptype, body
            data = self.sock.recv(65536)
            if not data:
                raise Failed("closed")
            self.pending += self.framer.feed(data)

    def wait_for(self, msg_id):
        """The body of the next message of the type; others are dropped."""
        return self.next(msg_id)[1]

    def close(self):
        self.sock.close()


def serve(parser, attempt, figures=lambda result: ()):
    """Reads the command line (`parser` with --key added), prints "READY", and for every
    line read times attempt(args, key), then answers "DONE <microseconds>" followed by
    figures(what the attempt returned), worked out untimed, or "FAIL <step>" when either
    fails. The exit code when the input closes."""
    parser.add_argument("--key", default=webcentre.DEFAULT_KEY)
    args = parser.parse_args()
    key = args.key.encode("latin-1")
    print("READY", flush=True)
    for _ in sys.stdin:
        start = time.perf_counter()
        try:
            result = attempt(args, key)
            micros = int((time.perf_counter() - start) * 1e6)
            shown = [str(f) for f in figures(result)]
        except (Failed, OSError, ValueError, KeyError, struct.error) as e:
            print("FAIL %s" % str(e).replace("\n", " "), flush=True)
            continue
        print(" ".join(["DONE", str(micros)] + shown), flush=True)
    return 0
