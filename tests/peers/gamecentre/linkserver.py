"""A scripted peer of the lobby's links, for the C++ tests.

  python3 linkserver.py [--key KEY] [--port N] [options]        listen on 127.0.0.1
  python3 linkserver.py [--key KEY] --connect PORT [options]    connect to 127.0.0.1:PORT

The key defaults to the centre's own copy of the protocol key (link.SCRAMBLE_KEY).

Listening, it prints "PORT <n>" first. It is the server end of an outgoing link and acts as
the accepting side of the handshake: a version packet from the lobby that carries 278520 is
answered with --version (default 278520; another value plays a peer that answers wrongly)
unless --silent; any other version closes the connection at once; a version body too short
to read is reported as "BADVERSION len" and otherwise ignored.
Connecting, it is the client end of a link the lobby accepted and speaks only when told.

A connection is handshaken once it has both sent a version packet and received one carrying
278520. Application messages that arrive before that are reported as "EARLY type len" (the
lobby must not send them yet) and are neither answered nor dropped on.

Options: --answer X:Y (reply to message X with type Y, same body and parameters),
--drop-on X (close the connection when message X arrives), --drop-on-accept.

Events on stdout, one per line: "PORT n", "ACCEPTED id", "CONNECTED id", "VERSION v",
"BADVERSION len", "HEARTBEAT v", "RECV type len param1 param2 hex", "EARLY type len",
"BADHEADER len", "CLOSED id", "PONG", "ERROR text".

Commands on stdin, applied to the newest connection: "send TYPE HEX [P1 P2]",
"version [N]", "heartbeat [V]", "raw HEX", "queue TYPE HEX", "queueversion [N]",
"queueraw HEX", "flush [N1,N2,...]" (the queued bytes in one write, or in chunks of these
sizes with short pauses), "partial TYPE HEX N" (the first N bytes of the packet, then
close), "close", "ping", "quit". HEX "-" is an empty body.
"""

import argparse
import os
import selectors
import socket
import struct
import sys
import time

if __package__ in (None, ""):
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    from gamecentre import link  # noqa: E402
else:
    from . import link


def emit(text):
    sys.stdout.write(text + "\n")
    sys.stdout.flush()


def unhex(text):
    return b"" if text == "-" else bytes.fromhex(text)


class Connection:
    def __init__(self, cid, sock, key):
        self.id = cid
        self.sock = sock
        self.framer = link.Framer(key)
        self.open = True
        self.sent_version = False  # a version packet went out (answer or command)
        self.got_version = False   # a version carrying PROTOCOL_VERSION came in

    @property
    def handshaken(self):
        return self.sent_version and self.got_version


class Peer:
    def __init__(self, args):
        self.args = args
        self.key = args.key.encode("latin-1")
        self.sel = selectors.DefaultSelector()
        self.conns = []
        self.next_id = 1
        self.queued = bytearray()
        self.answers = {}
        for rule in args.answer:
            x, y = rule.split(":")
            self.answers[int(x)] = int(y)
        self.drop_on = set(args.drop_on)
        self.listener = None
        self.running = True

    # connections -------------------------------------------------------------
    def add(self, sock, event):
        sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        conn = Connection(self.next_id, sock, self.key)
        self.next_id += 1
        self.conns.append(conn)
        self.sel.register(sock, selectors.EVENT_READ, conn)
        emit("%s %d" % (event, conn.id))
        if event == "ACCEPTED" and self.args.drop_on_accept:
            self.close(conn)
        return conn

    def close(self, conn, report=True):
        if not conn.open:
            return
        conn.open = False
        try:
            self.sel.unregister(conn.sock)
        except (KeyError, ValueError):
            pass
        try:
            conn.sock.close()
        except OSError:
            pass
        if report:
            emit("CLOSED %d" % conn.id)

    def current(self):
        for conn in reversed(self.conns):
            if conn.open:
                return conn
        return None

    def write(self, data, conn=None):
        conn = conn or self.current()
        if conn is None:
            emit("ERROR no connection")
            return None
        try:
            conn.sock.sendall(data)
        except OSError as e:
            emit("ERROR send %s" % e)
            self.close(conn)
            return None
        return conn

    # received packets ----------------------------------------------------------
    def on_readable(self, conn):
        try:
            data = conn.sock.recv(65536)
        except OSError:
            data = b""
        if not data:
            self.close(conn)
            return
        try:
            packets = conn.framer.feed(data)
        except link.BadHeader as e:
            emit("BADHEADER %d" % e.length)
            self.close(conn)
            return
        for ptype, body, p1, p2 in packets:
            if not conn.open:
                return
            self.on_packet(conn, ptype, body, p1, p2)

    def on_packet(self, conn, ptype, body, p1, p2):
        if ptype == link.LINK_VERSION:
            value = link.read_version(body)
            if value is None:
                emit("BADVERSION %d" % len(body))
                return
            emit("VERSION %d" % value)
            if value == link.PROTOCOL_VERSION:
                conn.got_version = True
            if self.listener is None:
                return  # the client end only notes the answer
            if value != link.PROTOCOL_VERSION:
                self.close(conn)  # the accepting side refuses another version at once
                return
            if not self.args.silent:
                self.send_version(self.args.version, conn)
            return
        if ptype == link.LINK_HEARTBEAT:
            value = link.read_heartbeat(body)
            emit("HEARTBEAT %d" % (-1 if value is None else value))
            return
        if not conn.handshaken:
            emit("EARLY %d %d" % (ptype, len(body)))
            return
        emit("RECV %d %d %d %d %s" % (ptype, len(body), p1, p2, body.hex() or "-"))
        if ptype in self.drop_on:
            self.close(conn)
            return
        if ptype in self.answers:
            self.write(link.packet(self.answers[ptype], body, self.key, p1, p2), conn)

    def send_version(self, value, conn=None, queue=False):
        data = link.version_packet(self.key, value)
        if queue:
            self.queued += data
            conn = self.current()
        else:
            conn = self.write(data, conn)
        if conn is not None:
            conn.sent_version = True

    # commands ----------------------------------------------------------------
    def command(self, line):
        words = line.split()
        if not words:
            return
        op, rest = words[0], words[1:]
        try:
            if op == "send":
                p1 = int(rest[2]) if len(rest) > 2 else 0
                p2 = int(rest[3]) if len(rest) > 3 else 0
                self.write(link.packet(int(rest[0]), unhex(rest[1]), self.key, p1, p2))
            elif op == "version":
                v = int(rest[0]) if rest else link.PROTOCOL_VERSION
                self.send_version(v)
            elif op == "heartbeat":
                v = int(rest[0]) if rest else link.HEARTBEAT_VALUE
                self.write(link.heartbeat_packet(self.key, v))
            elif op == "raw":
                self.write(unhex(rest[0]))
            elif op == "queue":
                self.queued += link.packet(int(rest[0]), unhex(rest[1]), self.key)
            elif op == "queueversion":
                v = int(rest[0]) if rest else link.PROTOCOL_VERSION
                self.send_version(v, queue=True)
            elif op == "queueraw":
                self.queued += unhex(rest[0])
            elif op == "flush":
                data, self.queued = bytes(self.queued), bytearray()
                if not rest:
                    self.write(data)
                else:
                    conn = self.current()
                    pos = 0
                    for size in [int(s) for s in rest[0].split(",")] + [len(data)]:
                        if pos >= len(data) or conn is None:
                            break
                        self.write(data[pos:pos + size], conn)
                        pos += size
                        time.sleep(0.05)
            elif op == "partial":
                data = link.packet(int(rest[0]), unhex(rest[1]), self.key)
                conn = self.write(data[:int(rest[2])])
                if conn is not None:
                    time.sleep(0.05)
                    self.close(conn)
            elif op == "close":
                conn = self.current()
                if conn is not None:
                    self.close(conn)
            elif op == "ping":
                emit("PONG")
            elif op == "quit":
                self.running = False
            else:
                emit("ERROR unknown command %s" % op)
        except (IndexError, ValueError, struct.error) as e:  # struct: a field out of range
            emit("ERROR bad command %r: %s" % (line, e))

    # main loop ---------------------------------------------------------------
    def run(self):
        if self.args.connect is not None:
            sock = socket.create_connection(("127.0.0.1", self.args.connect))
            self.add(sock, "CONNECTED")
        else:
            self.listener = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
            self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
            self.listener.bind(("127.0.0.1", self.args.port))
            self.listener.listen(16)
            self.sel.register(self.listener, selectors.EVENT_READ, "listener")
            emit("PORT %d" % self.listener.getsockname()[1])
        stdin = sys.stdin.buffer
        os.set_blocking(stdin.fileno(), True)
        self.sel.register(stdin, selectors.EVENT_READ, "stdin")
        pending = b""
        while self.running:
            for key, _ in self.sel.select():
                if key.data == "listener":
                    sock, _ = self.listener.accept()
                    self.add(sock, "ACCEPTED")
                elif key.data == "stdin":
                    chunk = os.read(stdin.fileno(), 65536)
                    if not chunk:
                        self.running = False
                        break
                    pending += chunk
                    while b"\n" in pending:
                        line, pending = pending.split(b"\n", 1)
                        self.command(line.decode("ascii", "replace"))
                        if not self.running:
                            break
                else:
                    self.on_readable(key.data)
                if not self.running:
                    break
        for conn in self.conns:
            self.close(conn, report=False)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--key", default=link.SCRAMBLE_KEY,
                        help="the protocol's scrambling key (default: the centre's own copy)")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--connect", type=int, default=None)
    parser.add_argument("--version", type=int, default=link.PROTOCOL_VERSION)
    parser.add_argument("--silent", action="store_true", help="never answer a version")
    parser.add_argument("--answer", action="append", default=[], metavar="X:Y")
    parser.add_argument("--drop-on", action="append", type=int, default=[], metavar="X")
    parser.add_argument("--drop-on-accept", action="store_true")
    Peer(parser.parse_args(argv)).run()


if __name__ == "__main__":
    main()
