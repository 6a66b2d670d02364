"""The lobby's mail store as the centre writes it (mailstore.py): the record's fields at
their offsets, texts cut on a GBK character, and the body and index forms."""

import struct
import unittest

from . import mailstore


class MailRecordTest(unittest.TestCase):
    def test_fields_sit_at_their_offsets_and_attachments_are_zero(self):
        data = mailstore.record({"id": 9, "title": "礼物".encode("gbk"), "value1": -1,
                                 "value2": 2, "sender": b"kf", "time": 1704067200,
                                 "read": 1})
        self.assertEqual(len(data), mailstore.RECORD_SIZE)
        self.assertEqual(struct.unpack_from("<i", data, 0), (9,))
        self.assertEqual(data[4:8], "礼物".encode("gbk"))
        self.assertEqual(data[8:40], b"\0" * 32)
        self.assertEqual(struct.unpack_from("<iiii", data, 40)[:2], (-1, 2))
        self.assertEqual(data[48:50], b"kf")
        self.assertEqual(struct.unpack_from("<ii", data, 72), (1704067200, 1))
        self.assertEqual(data[80:], b"\0" * 28)
        self.assertEqual(mailstore.read_record(data)["title"], "礼物".encode("gbk"))

    def test_long_texts_are_cut_on_a_character(self):
        title = "字" * 20  # 40 bytes: 16 characters fit in 32
        data = mailstore.record({"id": 1, "title": title.encode("gbk"), "sender": b"s" * 30,
                                 "time": 0, "read": 0})
        self.assertEqual(mailstore.read_record(data)["title"], ("字" * 16).encode("gbk"))
        self.assertEqual(mailstore.read_record(data)["sender"], b"s" * 21)
        odd = b"a" + "字".encode("gbk") * 16  # 33 bytes: the last character does not fit
        self.assertEqual(mailstore.fit_gbk(odd, 33), b"a" + "字".encode("gbk") * 15)

    def test_body_and_index(self):
        self.assertEqual(mailstore.body_file(b"<p>x</p>"),
                         b'<body style="background:#048B9C;<p>x</p>')
        self.assertEqual(len(mailstore.BODY_PREFIX), 32)
        self.assertEqual(mailstore.index_value([3, 2, 1]), "3,2,1")
        self.assertEqual(mailstore.index_value([]), "")


if __name__ == "__main__":
    unittest.main()
