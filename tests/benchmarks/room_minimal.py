"""The baseline of room_bench: the least a client must do to enter a room of the local game
centre (tests/peers/gamecentre/centre.py) and have what its tables show, step for step the
lobby's room entry:

  1. connect to the game server, version handshake;
  2. room login: MSGGSCLIENTENTER, wait for its MSGRESULT;
  3. MSGGSGETDATA for the player list, then for the table list; wait until every part of
     the player list and the table list have come.

  python3 room_minimal.py --port N --room R --uid U --token HEX --digest D [--key K]

The player is signed in already (the centre's "session" command gives the user id, token
and digest). It prints "READY", then enters the room once for every line it reads ("go")
and answers "DONE <microseconds> <tables> <seated players>" (the time from the connect to
the last list's arrival; the counts are read afterwards, untimed) or "FAIL <step>". The link
is closed after each entry, which leaves the room. It ends when its input closes.
"""

import argparse
import os
import struct
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "peers"))
from gamecentre import records, webcentre  # noqa: E402
import signin_minimal  # noqa: E402  (beside this file)

MSGRESULT = 10
MSGGSCLIENTENTER = 13010
MSGGSGETDATA = 13020
MSGTABLELIST = 13050
MSGPLAYERLIST = 13060
HOST = "127.0.0.1"


class Failed(Exception):
    pass


class Link(signin_minimal.Link):
    """The sign-in's blocking link to the game server, which tells the lists apart."""

    def __init__(self, port, key):
        try:
            super().__init__((HOST, port), key)
        except signin_minimal.Failed as e:
            raise Failed(str(e))

    def send(self, msg_id, value):
        super().send(msg_id, records.SENT[msg_id][1], value)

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


def enter(args, key):
    """The timed entry; the bodies of the player list's parts and of the table list."""
    game = Link(args.port, key)
    game.send(MSGGSCLIENTENTER, {"roomId": args.room, "areaId": args.area, "userId": args.uid,
                                 "passwordHash": args.digest.encode("ascii"),
                                 "token": bytes.fromhex(args.token)})
    while True:
        _, body = game.next(MSGRESULT)
        request, code = struct.unpack_from("<2i", body)
        if request == MSGGSCLIENTENTER:
            break
    if code != 0:
        game.close()
        raise Failed("enter %d" % code)
    for value in (MSGPLAYERLIST, MSGTABLELIST):
        game.send(MSGGSGETDATA, {"roomId": args.room, "value": value, "zero": [0, 0, 0]})
    parts, tables, last_part = [], None, False
    # Only the heads are read while timed: which list, which part of how many.
    while tables is None or not last_part:
        ptype, body = game.next(MSGPLAYERLIST, MSGTABLELIST)
        if ptype == MSGTABLELIST:
            tables = body
        else:
            parts.append(body)
            _, part, part_count = struct.unpack_from("<3i", body)
            last_part = part >= part_count
    return game, parts, tables


def counts(parts, tables):
    """(tables listed, players seated) of what the entry received."""
    table_list, _ = records.decode(records.RECEIVED[MSGTABLELIST][1], tables)
    seated = 0
    for body in parts:
        page, _ = records.decode(records.RECEIVED[MSGPLAYERLIST][1], body)
        for user in page["users"][:page["count"]]:
            info = user["gameInfo"]["value"] if user["kind"] == 0 else None
            if info is not None and info[9] >= 0 and info[10] >= 0:
                seated += 1
    return table_list["count"], seated


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--room", type=int, required=True)
    parser.add_argument("--area", type=int, default=1)
    parser.add_argument("--uid", type=int, required=True)
    parser.add_argument("--token", required=True)
    parser.add_argument("--digest", required=True)
    parser.add_argument("--key", default=webcentre.DEFAULT_KEY)
    args = parser.parse_args()
    key = args.key.encode("latin-1")
    print("READY", flush=True)
    for _ in sys.stdin:
        start = time.perf_counter()
        try:
            game, parts, tables = enter(args, key)
            micros = int((time.perf_counter() - start) * 1e6)
            game.close()
            listed, seated = counts(parts, tables)
        except (Failed, OSError, ValueError, KeyError, struct.error) as e:
            print("FAIL %s" % str(e).replace("\n", " "), flush=True)
            continue
        print("DONE %d %d %d" % (micros, listed, seated), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
