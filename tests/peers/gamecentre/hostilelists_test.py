"""The lists past any real one that the centre's package can carry: their sizes and counts,
and a package with them in place of its own files."""

import io
import re
import unittest
import zipfile

from gamecentre import hostilelists


class HostileListsTest(unittest.TestCase):
    def test_the_face_list_is_as_long_as_an_ini_may_be(self):
        faces = hostilelists.face_list()
        self.assertLessEqual(len(faces), hostilelists.FACE_LIST_BYTES)
        self.assertGreater(len(faces), hostilelists.FACE_LIST_BYTES - 64)
        lines = faces.split(b"\r\n")
        self.assertEqual(lines[:3], [b"[config]", b"num=1000000", b"key0=[:0],1.gif"])
        self.assertEqual(sum(1 for line in lines if line.startswith(b"key")),
                         len(lines) - 3)

    def test_the_game_list_keeps_the_stock_classes_and_names_999_of_999_rooms(self):
        stock = 'version = "1.0.0.1"\nclassnum = 5\nclass01 = {id = 1}\n'
        text = hostilelists.game_list(stock)
        self.assertTrue(text.startswith(stock))
        self.assertIn("local first = classnum + 1", text)
        self.assertEqual(re.findall(r"classnum = (\d+)", text), ["5", "999"])
        self.assertIn("roomnum = 999", text)
        self.assertEqual(re.findall(r"roominfo(\d+) = room", text),
                         ["%02d" % j for j in range(1, 1000)])
        text.encode("gbk")  # the package carries it in GBK

    def test_a_package_with_files_replaces_and_adds_them(self):
        out = io.BytesIO()
        with zipfile.ZipFile(out, "w") as z:
            z.writestr("gamelist.lua", b"old")
            z.writestr("svr.ini", b"servers")
        package = hostilelists.package_with(out.getvalue(), {"gamelist.lua": b"new",
                                                             "res/gif/config.ini": b"faces"})
        z = zipfile.ZipFile(io.BytesIO(package))
        self.assertEqual(sorted(z.namelist()), ["gamelist.lua", "res/gif/config.ini", "svr.ini"])
        self.assertEqual(z.read("gamelist.lua"), b"new")
        self.assertEqual(z.read("svr.ini"), b"servers")
        self.assertEqual(z.read("res/gif/config.ini"), b"faces")


if __name__ == "__main__":
    unittest.main()
