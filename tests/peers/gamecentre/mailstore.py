"""The lobby's mail store as the centre writes it: the 108-byte record of a mail, the body
file and the index value of mail.ini (Python 3 standard library only).

Record, little-endian: id i32; title 33 bytes (text, NUL-filled); 3 bytes of padding; two
spare i32; sender 22 bytes; 2 bytes of padding; send time i32; read flag i32; attachment
count i32 and three {prop id, amount} i32 pairs, which the store always writes as zero.
Texts longer than their field are cut before the NUL without splitting a GBK character."""

import struct

RECORD_SIZE = 108
BODY_PREFIX = b'<body style="background:#048B9C;'


def fit_gbk(text, field):
    """`text` (GBK bytes) cut to at most field - 1 bytes on a character boundary."""
    limit, i = field - 1, 0
    while i < len(text):
        step = 2 if text[i] >= 0x81 and i + 1 < len(text) else 1
        if i + step > limit:
            break
        i += step
    return text[:i]


def record(mail):
    """The store's bytes of `mail` (a dict: id, title, value1, value2, sender, time, read)."""
    title = fit_gbk(mail["title"], 33).ljust(33, b"\0")
    sender = fit_gbk(mail["sender"], 22).ljust(22, b"\0")
    return (struct.pack("<i", mail["id"]) + title + b"\0" * 3 +
            struct.pack("<ii", mail.get("value1", 0), mail.get("value2", 0)) + sender +
            b"\0" * 2 + struct.pack("<ii", mail["time"], mail["read"]) + b"\0" * 28)


def read_record(data):
    """The mail of a record file's first 108 bytes (attachments are never stored)."""
    if len(data) < RECORD_SIZE:
        raise ValueError("a mail record is %d bytes" % RECORD_SIZE)
    (mail_id,) = struct.unpack_from("<i", data, 0)
    value1, value2 = struct.unpack_from("<ii", data, 40)
    sent, read = struct.unpack_from("<ii", data, 72)
    return {"id": mail_id, "title": data[4:37].split(b"\0")[0], "value1": value1,
            "value2": value2, "sender": data[48:70].split(b"\0")[0], "time": sent,
            "read": read}


def body_file(body):
    return BODY_PREFIX + body


def index_value(ids):
    return ",".join("%d" % i for i in ids)
