"""The whole centre in the test's own process, on loopback ports of its own, and a lobby's
end of its links: version handshake, requests written from the record tables, answers
read back (Python 3 standard library only)."""

import argparse
import contextlib
import os
import queue
import socket
import struct
import threading
import time

from . import centre as centre_module
from . import link, records, webcentre

DEADLINE = 60.0  # seconds; reached only on failure


@contextlib.contextmanager
def local_time_zone(zone):
    """The process's local time zone is `zone` (a POSIX TZ text) meanwhile."""
    before = os.environ.get("TZ")
    os.environ["TZ"] = zone
    time.tzset()
    try:
        yield
    finally:
        if before is None:
            del os.environ["TZ"]
        else:
            os.environ["TZ"] = before
        time.tzset()


class Client:
    """One link to a server of the centre, as the lobby holds it."""

    def __init__(self, port, key):
        self.key = key
        self.sock = socket.create_connection((webcentre.HOST, port), timeout=DEADLINE)
        self.framer = link.Framer(key)
        self.got = queue.Queue()
        self.kept = []  # messages read while waiting for another one
        self.sock.sendall(link.version_packet(key))
        threading.Thread(target=self.read, daemon=True).start()
        assert self.wait_raw(link.LINK_VERSION) is not None, "no version answer"

    def read(self):
        try:
            while True:
                data = self.sock.recv(65536)
                if not data:
                    break
                for ptype, body, _, _ in self.framer.feed(data):
                    self.got.put((ptype, body))
        except OSError:
            pass
        self.got.put((None, b""))

    def close(self):
        # The reading thread still holds the socket: only a shutdown makes the peer see it close.
        try:
            self.sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass
        self.sock.close()

    def send(self, msg_id, value):
        body = records.encode(records.SENT[msg_id][1], value)
        self.sock.sendall(link.packet(msg_id, body, self.key))

    def wait_raw(self, msg_id, match=None):
        """The body of the next message `msg_id` (that `match` accepts), or None."""
        for i, (ptype, body) in enumerate(self.kept):
            if ptype == msg_id and (match is None or match(body)):
                del self.kept[i]
                return body
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end:
            try:
                ptype, body = self.got.get(timeout=end - time.monotonic())
            except queue.Empty:
                break
            if ptype is None:
                self.got.put((None, b""))
                return None
            if ptype == msg_id and (match is None or match(body)):
                return body
            self.kept.append((ptype, body))
        return None

    def wait(self, msg_id, match=None):
        """The next message `msg_id` decoded from the record tables (`match` sees the
        decoded value), or None."""
        def decoded(body):
            value, _ = records.decode(records.RECEIVED[msg_id][1], body)
            return value
        body = self.wait_raw(msg_id, None if match is None else lambda b: match(decoded(b)))
        return None if body is None else decoded(body)

    def result(self, request):
        """The next MSGRESULT that answers `request`."""
        return self.wait(10, lambda v: v["request"] == request)


class Harness:
    """The centre, built from the fixtures, its four link servers on free ports."""

    def __init__(self, match_delay=3600.0):
        args = argparse.Namespace(key=webcentre.DEFAULT_KEY, areaid=1, match_delay=match_delay)
        self.lines = []
        self.centre, kinds, closers = centre_module.build(args, webcentre.fixtures_dir(),
                                                          self.lines.append)
        self.key = args.key.encode("latin-1")
        self.servers = {name: centre_module.start_server(0, name, self.centre, answers,
                                                         closers.get(name))
                        for name, answers in kinds}
        self.clients = []

    def port(self, name):
        return self.servers[name].server_address[1]

    def stop(self):
        self.centre.stopped.set()
        for client in self.clients:
            client.close()
        for server in self.servers.values():
            server.stop()

    def connect(self, name):
        client = Client(self.port(name), self.key)
        self.clients.append(client)
        return client

    def sign_in(self, account):
        """(lobby link, user id, token, digest) of a demo account signed in to the lobby
        server; the player's data after the login is read up to MSGBANKTRANSFERCFG."""
        a = self.centre.ledger.named(account.encode("gbk"))
        digest = a.digest.decode()
        reason, uid, token = self.centre.sessions.authenticate(account.encode("gbk"), digest)
        assert reason == 0, reason
        lobby = self.connect("lobby")
        lobby.send(11001, {"account": account.encode("gbk"), "areaId": 1, "userId": uid,
                           "value": 0, "passwordHash": digest.encode(), "machineCode": b"m",
                           "token": token})
        assert lobby.result(11001)["code"] == 0
        assert lobby.wait_raw(11052) is not None
        lobby.kept = []  # the login data; a test reads what follows
        return lobby, uid, token, digest

    def sign_up(self, uid, token, digest):
        signup = self.connect("signup")
        signup.send(12001, {"areaId": 1, "userId": uid, "passwordHash": digest.encode(),
                            "value": 0, "token": token})
        assert signup.result(12001)["code"] == 0
        return signup

    def enter(self, room_id, uid, token, digest):
        game = self.connect("game")
        game.send(13010, {"roomId": room_id, "areaId": 1, "userId": uid,
                          "passwordHash": digest.encode(), "token": token})
        return game

    def saw(self, prefix):
        end = time.monotonic() + DEADLINE
        while time.monotonic() < end:
            if any(line.startswith(prefix) for line in list(self.lines)):
                return True
            time.sleep(0.01)
        return False


def ints(*values):
    return struct.pack("<%di" % len(values), *values)


def text(data):
    """A counted string as the codec writes it (one length byte up to 254)."""
    assert len(data) <= 254
    return bytes([len(data)]) + data
