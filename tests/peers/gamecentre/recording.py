"""Reader of the game recording files (.rp) as the save manager reads them.

Layout: a 3324-byte header (int32 room type, int32 tally, int32 seat, 50 player slots of 56
bytes {int32 area id, int32 user id, char[24] name, 6 x int32}, char[128] publisher, char[64]
version, char[32] title, char[32] module key, char[128] description, 128 reserved bytes),
then the recorded data to the end of the file. Texts are GBK and zero-terminated, zero after
their terminator; the save manager, which rewrites the description in place, may let it run
into the reserved block (255 bytes at most).

Run as a script it prints the file as one JSON object (texts decoded, data in hex); with
"write <file>" it writes the recording that the JSON object on its standard input describes
(the same keys as it prints; "data" in hex), as the lobby writes one."""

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
                        ("description", 256)):
        fields[name] = _text(data[at:at + width])
        at += width
    return dict(roomtype=roomtype, tally=tally, seat=seat, players=players,
                data=data[HEADER_SIZE:].hex(), **fields)


def _field(text, width):
    raw = text.encode("gbk")
    if len(raw) >= width:
        raise RecordingError("a text too long for its field")
    return raw + b"\0" * (width - len(raw))


def write(roomtype=0, tally=0, seat=0, players=(), publisher="", version="", title="", key="",
          description="", data=""):
    """The bytes of a recording; `data` is hex, each player {"area", "user", "name",
    "values"} with six values."""
    if len(players) > SLOTS:
        raise RecordingError("more players than slots")
    out = bytearray(struct.pack("<iii", roomtype, tally, seat))
    for p in players:
        out += struct.pack("<ii", p["area"], p["user"]) + _field(p["name"], 24)
        out += struct.pack("<6i", *p["values"])
    out += bytes(SLOT_SIZE * (SLOTS - len(players)))
    for text, width in ((publisher, 128), (version, 64), (title, 32), (key, 32),
                        (description, 128)):
        out += _field(text, width)
    out += bytes(128)
    assert len(out) == HEADER_SIZE
    return bytes(out) + bytes.fromhex(data)


def main(argv):
    if len(argv) == 3 and argv[1] == "write":
        fields = json.loads(sys.stdin.buffer.read().decode("utf-8"))
        for p in fields.get("players", []):
            p.pop("seat", None)  # the reader's copy of values[2]
        with open(argv[2], "wb") as f:
            f.write(write(**fields))
        return
    with open(argv[1], "rb") as f:
        print(json.dumps(read(f.read()), ensure_ascii=False, sort_keys=True))


if __name__ == "__main__":
    main(sys.argv)
