"""Byte stream of the server protocol: little-endian integers, counted strings and raw
blocks. Errors mirror the two failures of the protocol: a short body ("bios") and a text or
count outside its field ("agpro")."""

import struct


class CodecError(Exception):
    def __init__(self, kind, code):
        super().__init__("%s(%d)" % (kind, code))
        self.kind = kind
        self.code = code


class Writer:
    def __init__(self):
        self.buf = bytearray()

    def i32(self, v):
        self.buf += struct.pack("<i", v)

    def i16(self, v):
        self.buf += struct.pack("<h", v)

    def u8(self, v):
        self.buf += struct.pack("<B", v)

    def i64(self, v):
        self.buf += struct.pack("<q", v)

    def raw(self, data):
        self.buf += bytes(data)

    def text(self, data):
        """A counted string: one length byte up to 254, else 0xFF and a uint16 up to 65533,
        else 0xFF, 0xFFFF and an int32."""
        n = len(data)
        if n <= 254:
            self.buf += bytes([n])
        elif n <= 65533:
            self.buf += b"\xff" + struct.pack("<H", n)
        else:
            self.buf += b"\xff\xff\xff" + struct.pack("<i", n)
        self.buf += bytes(data)

    def bytes(self):
        return bytes(self.buf)


class Reader:
    def __init__(self, data):
        self.data = bytes(data)
        self.pos = 0

    def remaining(self):
        return len(self.data) - self.pos

    def _take(self, n, code):
        if self.remaining() < n:
            raise CodecError("bios", code)
        out = self.data[self.pos:self.pos + n]
        self.pos += n
        return out

    def i32(self):
        return struct.unpack("<i", self._take(4, 2))[0]

    def i16(self):
        return struct.unpack("<h", self._take(2, 2))[0]

    def u8(self):
        return self._take(1, 1)[0]

    def i64(self):
        return struct.unpack("<q", self._take(8, 1))[0]

    def raw(self, n):
        return self._take(n, 1)

    def text(self, field_size):
        """A counted string read into a field of field_size bytes: at most field_size - 1
        text bytes fit (the field keeps its terminator)."""
        if field_size == 0:
            raise CodecError("agpro", 2)
        n = self.u8()
        if n == 0xFF:
            n = struct.unpack("<H", self._take(2, 2))[0]
            if n >= 0xFFFE:
                n = struct.unpack("<I", self._take(4, 2))[0]
        if n >= field_size:
            raise CodecError("agpro", 2)
        return self._take(n, 1)
