"""The web service's package, pages and font update (webcentre.py, fontpackage.py). Run
from tests/peers: python3 -m unittest gamecentre.webcentre_test"""

import base64
import configparser
import hashlib
import io
import json
import os
import re
import tempfile
import time
import unittest
import urllib.error
import urllib.parse
import urllib.request
import zipfile
import xml.etree.ElementTree as ET

from . import ledger, webcentre
from .centre_harness import local_time_zone

# Every link the lobby opens or shows: (section, key) of config_temp.ini.
LINKS = [("main", "helplink"), ("main", "servicelink"), ("main", "ticketlink"),
         ("main", "agentlink"), ("login", "mainlink"), ("login", "rechargelink"),
         ("login", "newslink"), ("login", "findlink"), ("login", "registlink"),
         ("login", "advertlink"), ("bank", "bankloglink"), ("bank", "bankInfolink"),
         ("bankpsd", "getpsdlink"), ("activity", "activitylink"), ("getpaid", "getpaidlink"),
         ("giftbag", "giftbaglink"), ("sweeprecharge", "link"), ("bindwinxin", "bindwinxinlink")]


class WebCentreTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.server, cls.centre = webcentre.start()
        cls.lines = []
        cls.centre.emit = cls.lines.append
        cls.package = zipfile.ZipFile(io.BytesIO(cls.centre.package))

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()

    def get(self, link):
        with urllib.request.urlopen(link, timeout=60) as answer:
            return answer.status, answer.read()

    def test_every_link_of_the_package_answers_a_page(self):
        ini = configparser.ConfigParser(interpolation=None)
        ini.optionxform = str
        ini.read_string(self.package.read("config_temp.ini").decode("gbk"))
        gamelist = self.package.read("gamelist.lua").decode("gbk")
        links = [ini[section][key] for section, key in LINKS]
        links += re.findall(r'rulelink\s*=\s*"([^"]*)"', gamelist)
        self.assertGreaterEqual(len(links), len(LINKS) + 2)
        for link in links:
            status, body = self.get(link + ("x" if link.endswith("=") else ""))
            self.assertEqual(status, 200, link)
            self.assertRegex(body, rb"<h[12]>[^<]+</h[12]>", link)

    def test_the_information_pages_say_what_they_are(self):
        text = self.package.read("config_temp.ini").decode("gbk")
        text += self.package.read("gamelist.lua").decode("gbk")
        links = re.findall(r'(http://[^\s"]*/page/[^\s"]*)', text)
        names = {re.search(r"/page/(\w+)", link).group(1) for link in links}
        self.assertTrue({"righttop", "quickchg", "matchdetail", "notes", "activity"} <= names)
        for link in links:
            status, body = self.get(link + ("x" if link.endswith("=") else ""))
            self.assertEqual(status, 200, link)
            # A heading and a sentence, not the page's name alone.
            self.assertRegex(body.decode("utf-8"), r"<h[12]>[^<]+</h[12]>.*<(p|li)>[^<]{6,}",
                             link)
        # The lobby appends "&r=min" to a game's activity page in the small layout: the
        # link carries a query of its own.
        for link in re.findall(r'activelink\s*=\s*"([^"]*)"', text):
            self.assertIn("?", link)

    def test_the_bank_log_lists_the_transfers_of_the_account_its_link_names(self):
        book = ledger.Ledger([(b"p1", b"1", 1, {"safe": "8"}), (b"p<b>", b"2", 2, {})],
                             clock=lambda: 1704067200.0)  # 2024-01-01 00:00 UTC
        book.get(1).values[ledger.BANK] = 1000
        self.addCleanup(setattr, self.centre, "transfer_log", self.centre.transfer_log)
        self.centre.transfer_log = book.transfer_log
        limits = (0, 1000, 1)
        self.assertEqual(book.transfer(1, 2, 300, ledger.digest(b"8"), limits), 0)
        self.assertEqual(book.transfer(1, 2, 5000, ledger.digest(b"8"), limits),
                         ledger.OVER_LIMIT)

        def log_of(text):
            # The link's token: Base64 of "<user id>|<account>" XORed with the key.
            raw = bytes(b ^ self.centre.key[i % len(self.centre.key)]
                        for i, b in enumerate(text))
            link = "http://127.0.0.1:%d/web/banklog?t=%s" % (
                self.centre.port, base64.b64encode(raw).decode())
            status, body = self.get(link)
            self.assertEqual(status, 200)
            return body.decode("utf-8")

        # The times are the machine's local times, as the lobby beside it shows them.
        for zone, shown in (("UTC0", "2024-01-01 00:00"), ("CST-8", "2024-01-01 08:00")):
            with local_time_zone(zone):
                self.assertIn("<td>%s</td><td>转出</td><td>p&lt;b&gt; (ID 2)</td>"
                              "<td>-300</td>" % shown, log_of(b"1|p1"), zone)
        payer = log_of(b"1|p1")
        self.assertEqual(payer.count("<td>转"), 1)  # the refused transfer is not listed
        self.assertIn("<td>转入</td><td>p1 (ID 1)</td><td>+300</td>", log_of(b"2|p<b>"))
        # A link whose account is not its user id's shows nobody's log.
        for text in (b"1|p<b>", b"2|p1", b"x|p1", b"1"):
            self.assertNotIn("<td>", log_of(text), text)
            self.assertIn("无法识别", log_of(text), text)

    def test_the_registration_form_makes_an_account_that_can_sign_in(self):
        def post(form, path="/web/register"):
            request = urllib.request.Request(
                "http://127.0.0.1:%d%s" % (self.centre.port, path),
                data=urllib.parse.urlencode(form).encode(), method="POST")
            try:
                with urllib.request.urlopen(request, timeout=60) as answer:
                    return answer.status, json.loads(answer.read())
            except urllib.error.HTTPError as e:
                return e.code, None

        page = self.get("http://127.0.0.1:%d/web/register?t=x" % self.centre.port)[1]
        self.assertIn(b"type='password'", page)
        self.assertIn(b"fetch('/web/register'", page)
        cases = [
            ({"account": "newbie_1", "password": "s3cret!", "password2": "s3cret!"}, 0),
            ({"account": "newbie_1", "password": "s3cret!", "password2": "s3cret!"}, 3),
            ({"account": "abc", "password": "s3cret!", "password2": "s3cret!"}, 1),
            ({"account": "new bie", "password": "s3cret!", "password2": "s3cret!"}, 1),
            ({"account": "newbie_2", "password": "12345", "password2": "12345"}, 2),
            ({"account": "newbie_2", "password": "s3cret!", "password2": "s3cret?"}, 2),
            ({"account": "newbie_2"}, 2),
        ]
        for form, code in cases:
            status, answer = post(form)
            self.assertEqual((status, answer["code"]), (200, code), form)
            self.assertEqual(answer["text"] == "", code == 0, form)
        self.assertEqual(post({"account": "x" * 2000})[0], 400)
        self.assertEqual(post({}, "/web/other")[0], 404)
        # The password is never written to the log.
        self.assertFalse(any("s3cret" in line for line in self.lines))
        self.assertIn("REGISTER newbie_1 0", self.lines)
        self.assertEqual(self.centre.check(b"newbie_1", webcentre.digest(b"s3cret!"))[0],
                         webcentre.STATUS_OK)
        self.assertNotIn(b"newbie_2", self.centre.accounts)

    def test_the_catalogue_lists_the_games_and_the_font_package(self):
        catalogue = zipfile.ZipFile(io.BytesIO(self.package.read("versioncombine.zip")))
        root = ET.fromstring(catalogue.read("versioncombine.xml").decode("gbk").split("\n", 1)[1])
        modules = {m.get("key"): m for m in root.findall("module")}
        self.assertEqual(sorted(modules), ["exesample", "res", "tablesample", "zelpo"])
        for key in ("exesample", "tablesample", "zelpo"):
            self.assertEqual(modules[key].get("localpath"), "games\\")
            self.assertEqual(modules[key].find("versions").get("checksum"), "")
        font = modules["res"]
        self.assertEqual((font.get("name"), font.get("type"), font.get("localpath")),
                         ("微软雅黑字体包", "res", "Font\\"))
        # Its installer is a required part whose local folder (localpath + key) is "Font\",
        # where the lobby starts "Font\Font.exe".
        installer = font.findall("reqmodules/module")
        self.assertEqual([(m.get("key"), m.get("localpath")) for m in installer], [("Font", "")])
        # The updater asks below the web login's package link, in each part's net folder
        # netpath + key + "/": there the list, key + ".xml.zip", and its files.
        found = {}
        for part in (font, installer[0]):
            key = part.get("key")
            base = self.centre.package_link(10001) + part.get("netpath") + key + "/"
            status, listing = self.get(base + key + ".xml.zip")
            self.assertEqual(status, 200, key)
            self.assertEqual(hashlib.md5(listing).hexdigest(),
                             part.find("versions").get("checksum"), key)
            update = ET.fromstring(zipfile.ZipFile(io.BytesIO(listing)).read(key + ".xml")
                                   .decode("gbk").split("\n", 1)[1])
            for entry in update.iter("File"):
                status, body = self.get(base + entry.get("Name") + ".zip")
                self.assertEqual(hashlib.md5(body).hexdigest(), entry.get("ZipMD5"))
                found[key + "/" + entry.get("Name")] = zipfile.ZipFile(io.BytesIO(body))
        self.assertEqual(sorted(found), ["Font/Font", "res/60-weiruanyahei.conf"])
        info = found["Font/Font"].getinfo("Font")
        self.assertEqual(info.external_attr >> 16 & 0o777, 0o755)  # installed runnable
        with self.assertRaises(urllib.error.HTTPError):
            self.get(base + "other.zip")
        self.assertIn("GET /package/10001/update/Font/Font.zip", self.lines)

    def test_the_lobbys_own_update_is_served_once_set(self):
        base = self.centre.package_link(10001) + "Update/Lobby/"
        with self.assertRaises(urllib.error.HTTPError):
            self.get(base + "Lobby.xml.zip")
        with tempfile.TemporaryDirectory() as folder:
            with open(os.path.join(folder, "Lobby"), "wb") as f:
                f.write(b"new lobby")
            with open(os.path.join(folder, "lobby.dat"), "wb") as f:
                f.write(b"new data")
            self.centre.updates = {**self.centre.updates,
                                   **webcentre.build_lobby_update(folder, "1.0.0.2")}
        status, listing = self.get(base + "Lobby.xml.zip")
        self.assertEqual(status, 200)
        update = ET.fromstring(zipfile.ZipFile(io.BytesIO(listing)).read("Lobby.xml")
                               .decode("gbk").split("\n", 1)[1])
        self.assertEqual((update.get("AppKey"), update.get("Version")), ("Lobby", "1.0.0.2"))
        files = {f.get("Name"): f for f in update.iter("File")}
        self.assertEqual(sorted(files), ["Lobby", "lobby.dat"])
        for name, body in (("Lobby", b"new lobby"), ("lobby.dat", b"new data")):
            status, packed = self.get(base + name + ".zip")
            self.assertEqual(hashlib.md5(packed).hexdigest(), files[name].get("ZipMD5"))
            self.assertEqual(zipfile.ZipFile(io.BytesIO(packed)).read(name), body)
        info = zipfile.ZipFile(io.BytesIO(self.get(base + "Lobby.zip")[1])).getinfo("Lobby")
        self.assertEqual(info.external_attr >> 16 & 0o777, 0o755)  # installed runnable


if __name__ == "__main__":
    unittest.main()
