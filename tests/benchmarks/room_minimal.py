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
import struct
import sys

from minimal_client import MSGRESULT, Failed, Link, serve  # beside this file
from gamecentre import records  # on the path minimal_client gives

MSGGSCLIENTENTER = 13010
MSGGSGETDATA = 13020
MSGTABLELIST = 13050
MSGPLAYERLIST = 13060
HOST = "127.0.0.1"


def enter(args, key):
    """The timed entry; the link, the bodies of the player list's parts and of the table
    list."""
    game = Link((HOST, args.port), key)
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


def leave(entered):
    """Closes the entry's link, which leaves the room, and counts what it received."""
    game, parts, tables = entered
    game.close()
    return counts(parts, tables)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--room", type=int, required=True)
    parser.add_argument("--area", type=int, default=1)
    parser.add_argument("--uid", type=int, required=True)
    parser.add_argument("--token", required=True)
    parser.add_argument("--digest", required=True)
    return serve(parser, enter, leave)


if __name__ == "__main__":
    sys.exit(main())
