"""Framing of the game-centre links: a 20-byte little-endian header that is never scrambled,
then the body XOR-ed with the protocol key (position restarts at 0 for every body).

Header: int16 body length (0..10200), int16 type, param1 as int32 low + int32 high,
param2 the same. Type 1 is the version packet (one int32, the protocol version 278520),
type 2 the heartbeat (one int16, 180); any other type is an application message.

Both ends must use the same 11-character key; SCRAMBLE_KEY is the centre's own copy of it, so
a peer started without a key checks the lobby's key instead of repeating it."""

import struct

HEADER = struct.Struct("<hhiiii")
HEADER_SIZE = HEADER.size  # 20
MAX_BODY = 10200

LINK_VERSION = 1
LINK_HEARTBEAT = 2
PROTOCOL_VERSION = 278520
HEARTBEAT_VALUE = 180
SCRAMBLE_KEY = "$?*wm719*?$"


def scramble(body, key):
    """XOR every byte with key[i % len(key)]; applying it twice gives the body back."""
    if not key:
        return bytes(body)
    k = key if isinstance(key, (bytes, bytearray)) else key.encode("latin-1")
    return bytes(b ^ k[i % len(k)] for i, b in enumerate(body))


def _split64(value):
    value &= 0xFFFFFFFFFFFFFFFF
    low = value & 0xFFFFFFFF
    high = value >> 32
    return struct.unpack("<i", struct.pack("<I", low))[0], struct.unpack("<i", struct.pack("<I", high))[0]


def _join64(low, high):
    value = ((high & 0xFFFFFFFF) << 32) | (low & 0xFFFFFFFF)
    return value - (1 << 64) if value >= (1 << 63) else value


def header(length, ptype, param1=0, param2=0):
    """Only the 20 header bytes (length may be anything an int16 holds, for bad headers)."""
    p1l, p1h = _split64(param1)
    p2l, p2h = _split64(param2)
    return HEADER.pack(length, ptype, p1l, p1h, p2l, p2h)


def packet(ptype, body, key, param1=0, param2=0):
    """A whole packet: header and scrambled body."""
    if len(body) > MAX_BODY:
        raise ValueError("body longer than %d bytes" % MAX_BODY)
    return header(len(body), ptype, param1, param2) + scramble(body, key)


def version_packet(key, version=PROTOCOL_VERSION):
    return packet(LINK_VERSION, struct.pack("<i", version), key)


def heartbeat_packet(key, value=HEARTBEAT_VALUE):
    return packet(LINK_HEARTBEAT, struct.pack("<h", value), key)


def read_version(body):
    """The int32 of a version body, or None when the body is too short to hold one."""
    return struct.unpack_from("<i", body)[0] if len(body) >= 4 else None


def read_heartbeat(body):
    """The int16 of a heartbeat body, or None when the body is too short to hold one."""
    return struct.unpack_from("<h", body)[0] if len(body) >= 2 else None


class BadHeader(Exception):
    def __init__(self, length):
        super().__init__("bad body length %d" % length)
        self.length = length


class Framer:
    """Cuts a received byte stream into (type, body, param1, param2), bodies unscrambled."""

    def __init__(self, key):
        self.key = key
        self.buf = bytearray()

    def feed(self, data):
        self.buf += data
        out = []
        while len(self.buf) >= HEADER_SIZE:
            length, ptype, p1l, p1h, p2l, p2h = HEADER.unpack_from(self.buf, 0)
            if length < 0 or length > MAX_BODY:
                raise BadHeader(length)
            if len(self.buf) < HEADER_SIZE + length:
                break
            body = scramble(bytes(self.buf[HEADER_SIZE:HEADER_SIZE + length]), self.key)
            del self.buf[:HEADER_SIZE + length]
            out.append((ptype, body, _join64(p1l, p1h), _join64(p2l, p2h)))
        return out
