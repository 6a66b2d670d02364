"""Reader of the game recording files (.rp) as the save manager reads them.

Layout: a 3324-byte header (int32 room type, int32 tally, int32 seat, 50 player slots of 56
bytes {int32 area id, int32 user id, char[24] name, 6 x int32}, char[128] publisher, char[64]
version, char[32] title, char[32] module key, char[128] description, 128 zero bytes), then
the recorded data to the end of the file. Texts are GBK and zero-terminated.

Run as a script it prints the file as one JSON object (texts decoded, data in hex)."""

import json
import struct
import sys

HEADER_SIZE = 3324
SLOTS = 50
SLOT_SIZE = 56


class RecordingError(Exception):
    pass


def _text(block):
    end = block.find(b"\0")
    if end < 0:
        raise RecordingError("text without its terminating zero")
    if any(block[end:]):
        raise RecordingError("bytes after a text's terminating zero")
    return block[:end].decode("gbk")


def read(data):
    if len(data) < HEADER_SIZE:
        raise RecordingError("shorter than the header")
    roomtype, tally, seat = struct.unpack_from("<iii", data, 0)
    players = []
    for i in range(SLOTS):
        at = 12 + i * SLOT_SIZE
        slot = data[at:at + SLOT_SIZE]
        if not any(slot):
            continue
        if len(players) != i:
            raise RecordingError("a used slot after an empty one")
        area, user = struct.unpack_from("<ii", slot, 0)
        values = list(struct.unpack_from("<6i", slot, 32))
        players.append({"area": area, "user": user, "name": _text(slot[8:32]),
                        "values": values, "seat": values[2]})
    at = 12 + SLOTS * SLOT_SIZE
    fields = {}
    for name, width in (("publisher", 128), ("version", 64), ("title", 32), ("key", 32),
                        ("description", 128)):
        fields[name] = _text(data[at:at + width])
        at += width
    if any(data[at:at + 128]):
        raise RecordingError("the reserved block is not zero")
    return dict(roomtype=roomtype, tally=tally, seat=seat, players=players,
                data=data[HEADER_SIZE:].hex(), **fields)


def main(argv):
    with open(argv[1], "rb") as f:
        print(json.dumps(read(f.read()), ensure_ascii=False, sort_keys=True))


if __name__ == "__main__":
    main(sys.argv)
