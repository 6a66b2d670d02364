"""The centre's servers over their links, as a lobby meets them: each answer's bytes checked
against the layout the record tables give (written out here with struct, not with the
centre's own encoder), and what the centre keeps between requests. Run from tests/peers:
python3 -m unittest gamecentre.centre_test"""

import re
import socket
import struct
import threading
import time
import unittest

from . import centre as centre_module
from . import ledger
from . import lobbyserver
from .centre_harness import Harness, ints, local_time_zone, text

MSGRESULT = 10


def result_bytes(request, code, v1=0, v2=0, v3=0, txt=b""):
    return ints(request, code, v1, v2, v3) + text(txt)


def counted(body, at):
    """(the counted string at `at`, where it ends): one length byte up to 254, else 0xFF
    and a uint16."""
    n, at = body[at], at + 1
    if n == 0xFF:
        n, at = struct.unpack_from("<H", body, at)[0], at + 2
    return body[at:at + n], at + n


def mail_entries(body):
    """(mail id, read flag, attachment text) of each mail of a MSGPLAYERMAILINFO: area,
    user, count, then five int32, sender, read flag, send time, title, body, attachments."""
    count = struct.unpack_from("<i", body, 8)[0]
    at, out = 12, []
    for _ in range(count):
        mail_id = struct.unpack_from("<i", body, at)[0]
        _, at = counted(body, at + 20)  # sender
        read = struct.unpack_from("<i", body, at)[0]
        _, at = counted(body, at + 8)  # title
        _, at = counted(body, at)  # body
        attachments, at = counted(body, at)
        out.append((mail_id, read, attachments))
    return out


class CentreTest(unittest.TestCase):
    def setUp(self):
        self.h = Harness()
        self.addCleanup(self.h.stop)

    def test_the_login_data_carries_the_account(self):
        lobby, uid, _, _ = self.h.sign_in("player1")
        # Re-read from a second login: the bag and tasks as they travel.
        a = self.h.centre.ledger.get(uid)
        a.props = {22: 3, 1201: 2}
        lobby2, _, _, _ = self.h.sign_in("player1")
        del lobby2  # its messages were read up to the end of the login data
        second = self.h.connect("lobby")
        reason, _, token = self.h.centre.sessions.authenticate(b"player1", a.digest.decode())
        second.send(11001, {"account": b"player1", "areaId": 1, "userId": uid, "value": 0,
                            "passwordHash": a.digest, "machineCode": b"m", "token": token})
        base = second.wait_raw(21)
        # area, user, text[64] empty, nickname, sex '1', eight int32 (flags last: safe
        # password 0x2 and contact data 0x200)
        self.assertEqual(base, ints(1, uid) + text(b"") + text(b"player1") + b"1" +
                         ints(uid % 12, uid % 12, 0, 0, 0, 0, 0, 0x202))
        rights = second.wait_raw(28)
        self.assertEqual(rights, ints(0))
        items = second.wait_raw(24)
        self.assertEqual(items, ints(1, uid) + struct.pack("<h", 2) +
                         struct.pack("<iihhii", 22, 3, 0, 0, 0, 0) +
                         struct.pack("<iihhii", 1201, 2, 0, 0, 0, 0))
        tasks = second.wait_raw(27)
        count, mask = struct.unpack_from("<ii", tasks)
        self.assertEqual((count, mask), (1, 0x04))
        # mask 0x04: block A (7 int32) and block B (7 int32), nothing else
        self.assertEqual(len(tasks), 4 + 4 + 7 * 4 + 7 * 4)
        block_a = struct.unpack_from("<7i", tasks, 8)
        block_b = struct.unpack_from("<7i", tasks, 36)
        self.assertEqual((block_a[2], block_a[5], block_b[0], block_b[4]), (1, 0, 0x2, 0))
        # The earlier logins' lobby has the welcome; the gift's horns are still to be taken.
        mails = second.wait(25)
        self.assertEqual([m["title"].decode("gbk") for m in mails["mails"]], ["新手礼包"])
        self.assertEqual(second.wait_raw(11092), b"\x00" + ints(0))  # not the day's first
        online = second.wait_raw(50)
        total, n = struct.unpack_from("<ii", online)
        pairs = dict(struct.unpack_from("<ii", online, 8 + 8 * i) for i in range(n))
        self.assertEqual(len(online), 8 + 8 * n)
        self.assertEqual(total, sum(pairs.values()))
        self.assertGreater(pairs[101], 0)

    def test_the_item_settings_come_with_the_login_unless_the_bank_log_is_off(self):
        a = self.h.centre.ledger.named(b"player1")

        def login_data():
            lobby = self.h.connect("lobby")
            _, uid, token = self.h.centre.sessions.authenticate(b"player1", a.digest.decode())
            lobby.send(11001, {"account": b"player1", "areaId": 1, "userId": uid, "value": 0,
                               "passwordHash": a.digest, "machineCode": b"m", "token": token})
            self.assertIsNotNone(lobby.wait_raw(11052))  # the last of the login data
            return lobby.kept

        # Three int32 that a lobby does not read; the message itself is what counts.
        self.assertEqual([body for ptype, body in login_data() if ptype == 11055],
                         [ints(0, 0, 0)])
        line = "banklog off"
        self.assertTrue(centre_module.command(self.h.centre, line.split(), line, None, b""))
        kept = login_data()
        self.assertEqual([body for ptype, body in kept if ptype == 11055], [])
        self.assertIn(21, [ptype for ptype, _ in kept], "the rest of the login data")

    def test_a_vip_account_carries_its_level_and_end_in_the_base_data(self):
        a = self.h.centre.ledger.named(b"vipper")
        reason, uid, token = self.h.centre.sessions.authenticate(b"vipper", a.digest.decode())
        self.assertEqual(reason, 0)
        lobby = self.h.connect("lobby")
        lobby.send(11001, {"account": b"vipper", "areaId": 1, "userId": uid, "value": 0,
                           "passwordHash": a.digest, "machineCode": b"m", "token": token})
        base = lobby.wait_raw(21)
        values = struct.unpack_from("<8i", base, len(base) - 32)
        # The fourth int32 the VIP level, the fifth its end: a day ahead of the centre's start.
        self.assertEqual(values[3], 2)
        now = int(time.time())
        self.assertGreater(values[4], now + ledger.VIP_DAY - 600)
        self.assertLessEqual(values[4], now + ledger.VIP_DAY)

    def test_every_server_socket_sends_without_delay(self):
        self.h.sign_in("player1")
        links = list(self.h.servers["lobby"].links)
        self.assertTrue(links)
        for sock in links:
            self.assertTrue(sock.getsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY))

    def test_oversize_announces_a_body_one_past_the_largest(self):
        self.assertFalse(self.h.servers["game"].send_oversized())  # no link open yet
        sock = socket.create_connection(("127.0.0.1", self.h.port("game")), timeout=60)
        self.addCleanup(sock.close)
        sock.sendall(struct.pack("<hhiiii", 4, 1, 0, 0, 0, 0) +
                     bytes(b ^ k for b, k in zip(struct.pack("<i", 278520), self.h.key)))

        def read(n):
            data = b""
            while len(data) < n:
                chunk = sock.recv(n - len(data))
                self.assertTrue(chunk, "the centre closed the link")
                data += chunk
            return data

        self.assertEqual(struct.unpack("<hh", read(24)[:4]), (4, 1))  # the version answer
        self.assertTrue(self.h.servers["game"].send_oversized())
        length, ptype = struct.unpack("<hh", read(20)[:4])
        self.assertEqual((length, ptype), (10201, 900))
        self.assertEqual(read(64), bytes(64))

    def test_bank_deposit_withdraw_and_refresh(self):
        lobby, uid, _, _ = self.h.sign_in("player1")  # gold 30003, bank 50005
        safe = ledger.digest(b"888888")
        cases = [  # kind, amount, password, code, gold, bank
            (0, 3, b"", 0, 30000, 50008),
            (1, 8, safe, 0, 30008, 50000),
            (1, 8, ledger.digest(b"000000"), ledger.BAD_OLD_PASSWORD, 30008, 50000),
            (0, 40000, b"", ledger.NOT_ENOUGH_GOLD, 30008, 50000),
        ]
        for kind, amount, password, code, gold, bank in cases:
            lobby.send(42, {"areaId": 1, "userId": uid, "password": password, "kind": kind,
                            "amount": amount})
            self.assertEqual(lobby.wait_raw(MSGRESULT),
                             result_bytes(42, code, kind, amount), (kind, amount))
            if code == 0:
                values = lobby.wait_raw(22)
                # nine values, the record's fifth travelling seventh
                self.assertEqual(values[:8 + 16], ints(1, uid, uid % 97, uid % 89 + 10,
                                                       gold, bank))
        # Another player's identity in the request is not taken.
        lobby.send(42, {"areaId": 1, "userId": 10002, "password": b"", "kind": 0,
                        "amount": 1})
        self.assertTrue(self.h.saw("ERROR lobby 42 of user 10002"))
        # The balance outlives the link: a new login shows it, as does a refresh.
        lobby.close()
        again, _, _, _ = self.h.sign_in("player1")
        again.send(20, {"areaId": 1, "userId": uid, "account": b"player1",
                        "passwordHash": b"", "mask": 3, "value1": 0, "value": 1, "value2": 0})
        self.assertEqual(again.wait(22)["values"]["value"][2:4], [30008, 50000])
        self.assertTrue(self.h.saw("REFRESH %d" % uid))

    def test_transfer_in_two_steps_with_its_receipt(self):
        lobby, uid, _, _ = self.h.sign_in("player1")
        other, _, _, _ = self.h.sign_in("player2")
        safe = ledger.digest(b"888888")
        padded = safe + b"\0"  # the 33-byte field

        def transfer(step, amount):
            lobby.send(11053, {"value": [step, 1, uid, 1, 10002, amount],
                               "password": padded, "nickname": b"", "text": b""})
            return lobby.wait_raw(11054)

        answer = transfer(0, 500)
        # result, six int32, 33 raw bytes, the receiver's nickname, an empty receipt number
        self.assertEqual(answer, ints(0, 0, 1, uid, 1, 10002, 500) + padded + text(b"player2") +
                         text(b""))
        self.assertEqual(self.h.centre.ledger.get(uid).values[3], 50005)  # nothing moved
        answer = transfer(1, 500)
        self.assertEqual(answer[:4 + 24 + 33], ints(0, 1, 1, uid, 1, 10002, 500) + padded)
        number = answer[4 + 24 + 33 + 8:]
        self.assertTrue(number[1:].isdigit() and number[0] == len(number) - 1, number)
        self.assertEqual(lobby.wait(22)["values"]["value"][3], 50005 - 500)
        self.assertEqual(other.wait(22)["values"]["value"][3], 50010 + 500)
        self.assertEqual(struct.unpack_from("<i", transfer(1, 10 ** 6))[0], ledger.OVER_LIMIT)

    def test_shop_bag_and_gifts_between_two_accounts(self):
        lobby, uid, _, _ = self.h.sign_in("player1")
        other, uid2, _, _ = self.h.sign_in("player2")
        lobby.send(110, {"goodsId": 1, "count": 3, "value1": 0, "areaId": 1, "userId": uid,
                         "text": b"", "value2": 0, "value3": 0})
        self.assertEqual(lobby.wait_raw(MSGRESULT), result_bytes(110, 0, 1, 2))
        # acting key, prop, action 0 (received), count, target key, two nicknames
        self.assertEqual(lobby.wait_raw(101), ints(1, uid, 22, 0, 3, 1, uid) +
                         text(b"player1") + text(b"player1"))
        self.assertEqual(lobby.wait(22)["values"]["value"][2], 30003 - 300)
        # Gold bars pay for goods priced in them; too few refuse the purchase.
        lobby.send(110, {"goodsId": 3, "count": 50, "value1": 0, "areaId": 1, "userId": uid,
                         "text": b"", "value2": 0, "value3": 0})
        self.assertEqual(lobby.result(110)["code"], ledger.NOT_ENOUGH_MONEY)
        # Naming the receiver of a gift: eight int32 and his nickname.
        lobby.send(11150, {"value": 1, "areaId": 1, "userId": uid, "values": [22, 2, 1, uid2]})
        self.assertEqual(lobby.wait_raw(11151), ints(0, 1, uid, 0, 22, 2, 1, uid2) +
                         text(b"player2"))
        lobby.send(11150, {"value": 1, "areaId": 1, "userId": uid, "values": [22, 2, 1, 99]})
        self.assertEqual(struct.unpack_from("<i", lobby.wait_raw(11151))[0], 1)
        # The confirmed gift: action 2 to both players.
        lobby.send(100, {"areaId": 1, "userId": uid, "propId": 22, "value": [2, 2, 1, uid2]})
        event = ints(1, uid, 22, 2, 2, 1, uid2) + text(b"player1") + text(b"player2")
        self.assertEqual(lobby.wait_raw(101), event)
        self.assertEqual(other.wait_raw(101), event)
        self.assertEqual(self.h.centre.ledger.get(uid2).props, {22: 2})
        # Giving more than held is refused with the use answer's code.
        lobby.send(100, {"areaId": 1, "userId": uid, "propId": 22, "value": [5, 2, 1, uid2]})
        self.assertEqual(lobby.result(100)["code"], ledger.NOT_ENOUGH_PROPS)

    def test_selling_a_prop_and_the_ticket_exchange(self):
        lobby, uid, _, _ = self.h.sign_in("player2")  # 1,500,000 tickets
        self.h.centre.ledger.add_props(uid, 1201, 3)
        lobby.send(100, {"areaId": 1, "userId": uid, "propId": 1201, "value": [2, 1, 1, uid]})
        self.assertEqual(struct.unpack_from("<7i", lobby.wait_raw(101)),
                         (1, uid, 1201, 1, 2, 1, uid))
        self.assertEqual(lobby.wait(22)["values"]["value"][2], 30006 + 20000)
        for gold, answer in ((80000, (0, uid, 0, 80000, 1000000)),
                             (290000, (1, uid, 0, 0, 3000000)),
                             (12345, (2, uid, 0, 0, 0))):
            lobby.send(11131, {"areaId": 1, "userId": uid, "count": gold})
            self.assertEqual(lobby.wait_raw(11132), ints(*answer), gold)

    def test_mail_attachments_and_the_console_mail(self):
        lobby, uid, _, _ = self.h.sign_in("player1")
        lobby.send(26, {"value": 3, "areaId": 1, "userId": uid, "mailId": 2})
        self.assertEqual(lobby.wait_raw(MSGRESULT), result_bytes(26, 0, 2))
        self.assertEqual(struct.unpack_from("<5i", lobby.wait_raw(101)), (1, uid, 22, 0, 10))
        lobby.send(26, {"value": 3, "areaId": 1, "userId": uid, "mailId": 2})
        self.assertEqual(lobby.wait_raw(MSGRESULT), result_bytes(26, ledger.MAIL_TAKEN, 2))
        self.assertTrue(self.h.centre.lobby.mail(uid, b"kf", b"hi", b"<p>hi</p>"))
        mail = lobby.wait_raw(25)
        # area, user, count 1, then MailInfo: five int32, sender, two int32, title, body,
        # attachments
        self.assertEqual(mail[:12 + 20], ints(1, uid, 1, 3, 0, 0, 0, 0))
        rest = mail[32:]
        self.assertEqual(rest[:3], text(b"kf"))
        read_flag, sent = struct.unpack_from("<ii", rest, 3)
        self.assertEqual(read_flag, 0)
        self.assertGreater(sent, 1704067200)
        self.assertEqual(rest[11:], text(b"hi") + text(b"<p>hi</p>") + text(b""))

    def test_a_later_login_sends_only_the_mails_its_lobby_lacks(self):
        # A lobby keeps the mails it received in a store of its own, where the player may
        # delete them: a later login brings only mails that no lobby of the account has
        # received, and those whose attachments are still to be taken.
        lobby, uid, _, _ = self.h.sign_in("player1")
        lobby.send(26, {"value": 2, "areaId": 1, "userId": uid, "mailId": 1})
        lobby.send(26, {"value": 3, "areaId": 1, "userId": uid, "mailId": 2})
        self.assertEqual(lobby.wait_raw(MSGRESULT), result_bytes(26, 0, 2))
        self.assertTrue(self.h.saw("MAIL %d 2 1" % uid))
        self.h.centre.lobby.mail(uid, b"kf", b"new", b"<p>new</p>", b"1:22:1")
        self.assertIsNotNone(lobby.wait_raw(25))  # received at once
        # Another account's mails are its own.
        _, other, _, _ = self.h.sign_in("player2")
        third = self.h.centre.ledger.named(b"newbie").uid
        self.h.centre.lobby.mail(third, b"kf", b"away", b"<p>away</p>")

        def login_mails(account, user):
            a = self.h.centre.ledger.get(user)
            _, _, token = self.h.centre.sessions.authenticate(account, a.digest.decode())
            link = self.h.connect("lobby")
            link.send(11001, {"account": account, "areaId": 1, "userId": user, "value": 0,
                              "passwordHash": a.digest, "machineCode": b"m", "token": token})
            # The login's mails come before MSGLSDAYFIRSTLOGIN.
            self.assertIsNotNone(link.wait_raw(11092))
            seen = {}
            for ptype, body in link.kept:
                if ptype == 25:
                    for mail_id, read, attachments in mail_entries(body):
                        seen[mail_id] = (read, attachments)
            return seen

        self.assertEqual(login_mails(b"player1", uid), {3: (0, b"1:22:1")})
        self.assertEqual(login_mails(b"player2", other), {2: (0, b"1:22:10")})
        # A mail sent while the account was away comes with its first login.
        self.assertEqual(login_mails(b"newbie", third),
                         {1: (0, b""), 2: (0, b"1:22:10"), 3: (0, b"")})
        self.assertEqual(login_mails(b"newbie", third), {2: (0, b"1:22:10")})
        lobby.send(26, {"value": 3, "areaId": 1, "userId": uid, "mailId": 3})
        self.assertEqual(lobby.wait_raw(MSGRESULT), result_bytes(26, 0, 3))
        self.assertEqual(login_mails(b"player1", uid), {})

    def test_a_registered_account_signs_in_with_the_sample_mails(self):
        self.assertEqual(centre_module.register(self.h.centre, b"joiner", b"pass123"), (0, ""))
        self.assertEqual(centre_module.register(self.h.centre, b"joiner", b"pass123")[0], 3)
        self.assertEqual(centre_module.register(self.h.centre, b"player1", b"pass123")[0], 3)
        a = self.h.centre.ledger.named(b"joiner")
        self.assertEqual(a.digest, ledger.digest(b"pass123"))
        self.assertNotIn(a.uid, [b.uid for b in self.h.centre.ledger.by_name.values()
                                 if b is not a])
        lobby, uid, _, _ = self.h.sign_in("joiner")
        self.assertEqual(uid, a.uid)
        self.assertEqual(len(a.mails), 2)

    def test_the_day_of_the_tasks_ends_at_midnight_in_china_whatever_the_local_zone(self):
        # 2024-01-01 01:00 UTC is 09:00 in China Standard Time: that day ends at 16:00 UTC.
        # A moment at 23:30 UTC of that day (07:30 the next day in China) ends a day later.
        midnight = 1704067200 + 16 * 3600
        for zone in ("UTC0", "CST-8", "EST5EDT"):
            with local_time_zone(zone):
                self.assertEqual(lobbyserver.end_of_day(1704067200 + 3600), midnight, zone)
                self.assertEqual(lobbyserver.end_of_day(midnight - 1), midnight, zone)
                self.assertEqual(lobbyserver.end_of_day(midnight), midnight + 86400, zone)
                self.assertEqual(lobbyserver.end_of_day(1704067200 + 23 * 3600 + 1800),
                                 midnight + 86400, zone)

    def test_tasks_accept_count_and_reward(self):
        lobby, uid, _, _ = self.h.sign_in("player1")

        def act(action):
            lobby.send(120, {"action": action, "areaId": 1, "userId": uid, "taskId": 1})
            return lobby.wait_raw(MSGRESULT)

        self.assertEqual(act(2), result_bytes(120, ledger.TASK_STATE, 1, 2))
        self.assertEqual(act(0), result_bytes(120, 0, 1, 0))
        self.assertEqual(lobby.wait(27)["tasks"][0]["task"][5], 1)  # got
        for _ in range(5):
            self.h.centre.lobby.game_played(uid)
        done = lobby.wait(27, lambda v: v["tasks"][0]["task"][5] == 4)
        self.assertEqual(done["tasks"][0]["progress"][4], 5)
        self.assertEqual(act(2), result_bytes(120, 0, 1, 2))
        reward = lobby.wait(25)
        self.assertEqual(reward["mails"][0]["attachments"], b"1:1:100,2:22:1")
        # Claimed, the task is finished (2): it no longer offers its reward.
        self.assertIsNotNone(lobby.wait(27, lambda v: v["tasks"][0]["task"][5] == 2))
        self.assertEqual(act(2), result_bytes(120, ledger.NO_TASK_REWARD, 1, 2))
        self.assertEqual(act(0), result_bytes(120, ledger.TASK_STATE, 1, 0))

    def test_the_played_console_command_counts_taken_tasks(self):
        lobby, uid, _, _ = self.h.sign_in("player1")
        lobby.send(120, {"action": 0, "areaId": 1, "userId": uid, "taskId": 1})
        self.assertEqual(lobby.wait_raw(MSGRESULT), result_bytes(120, 0, 1, 0))
        self.assertEqual(lobby.wait(27)["tasks"][0]["task"][5], 1)  # got

        def played(line):
            return centre_module.command(self.h.centre, line.split(), line, None, b"")

        # Refused with an error line, counting nothing: an unknown account, no rounds, more
        # than a thousand, a count that is not a number.
        for line, error in (("played nobody 2", "ERROR centre cannot count rounds for nobody"),
                            ("played player1 0", "ERROR centre cannot count rounds for player1"),
                            ("played player1 1001",
                             "ERROR centre cannot count rounds for player1"),
                            ("played player1 -2",
                             "ERROR centre unknown command played player1 -2"),
                            ("played player1", "ERROR centre unknown command played player1")):
            with self.subTest(line):
                self.assertFalse(played(line))
                self.assertEqual(self.h.lines[-1], error)
        self.assertEqual(self.h.centre.ledger.get(uid).tasks[1][:2], [1, 0])

        # Two rounds count two (one task message a round); three more finish the task.
        self.assertTrue(played("played player1 2"))
        counted = lobby.wait(27, lambda v: v["tasks"][0]["progress"][4] == 2)
        self.assertEqual(counted["tasks"][0]["task"][5], 1)
        self.assertTrue(played("played player1 3"))
        done = lobby.wait(27, lambda v: v["tasks"][0]["task"][5] == 4)
        self.assertEqual(done["tasks"][0]["progress"][4], 5)
        self.assertEqual(self.h.centre.ledger.get(uid).tasks[1][:2], [4, 5])

    def test_password_profile_and_lock(self):
        lobby, uid, _, digest = self.h.sign_in("player2")
        new = ledger.digest(b"newpass")
        lobby.send(40, {"areaId": 1, "userId": uid, "kind": 0, "oldPassword": digest.encode(),
                        "newPassword": new})
        self.assertEqual(lobby.wait_raw(MSGRESULT), result_bytes(40, 0, 0, txt=new))
        # The session's later links (the sign-up server, a room) log in with the new digest.
        sessions = self.h.centre.sessions
        token = sessions.by_user[uid][2]
        self.assertEqual(sessions.check(uid, token, b"player2", new.decode()), 0)
        self.assertEqual(sessions.check(uid, token, b"player2", digest), ledger.WRONG_PASSWORD)
        self.assertEqual(self.h.centre.sessions.authenticate(b"player2", digest)[0],
                         ledger.WRONG_PASSWORD)
        self.assertEqual(self.h.centre.sessions.authenticate(b"player2", new.decode())[0], 0)
        # A first safe password (empty old text) sets flag 0x2 in the base data.
        lobby.send(40, {"areaId": 1, "userId": uid, "kind": 1, "oldPassword": b"",
                        "newPassword": new})
        self.assertEqual(lobby.result(40)["code"], 0)
        self.assertEqual(lobby.wait(21)["info"]["value"][7] & 0x2, 0x2)
        lobby.send(11020, {"areaId": 1, "userId": uid, "passwordHash": new,
                           "nickname": "小二".encode("gbk"), "value16": 0, "flag": ord("0"),
                           "value1": 5, "value2": 5})
        self.assertEqual(lobby.wait_raw(MSGRESULT),
                         result_bytes(11020, 0, 5, ord("0"), txt="小二".encode("gbk")))
        base = lobby.wait(21)["info"]
        self.assertEqual((base["nickname"], base["sex"], base["value"][:2]),
                         ("小二".encode("gbk"), ord("0"), [5, 5]))
        lobby.send(11020, {"areaId": 1, "userId": uid, "passwordHash": new,
                           "nickname": b"player1", "value16": 0, "flag": ord("1"),
                           "value1": 5, "value2": 5})
        self.assertEqual(lobby.result(11020)["code"], ledger.NICKNAME_TAKEN)

    def test_locking_the_account_to_the_machine(self):
        lobby, uid, token, digest = self.h.sign_in("player1")
        for flag, code, locked in ((1, 0, 0x100), (0, 0, 0)):
            lobby.send(11030, {"areaId": 1, "userId": uid, "flag": flag,
                               "passwordHash": digest.encode(), "token": token,
                               "machineCode": b"m" if flag else b""})
            self.assertEqual(lobby.wait_raw(MSGRESULT), result_bytes(11030, code, flag))
            self.assertEqual(self.h.centre.ledger.get(uid).flags() & 0x100, locked)
        lobby.send(11030, {"areaId": 1, "userId": uid, "flag": 1, "passwordHash": digest.encode(),
                           "token": b"\0" * 16, "machineCode": b"m"})
        self.assertEqual(lobby.result(11030)["code"], 111011)

    def test_safe_password_reset_by_mailed_code(self):
        lobby, uid, _, _ = self.h.sign_in("player1")
        lobby.send(80, {"code": b"000000"})
        self.assertEqual(lobby.wait_raw(MSGRESULT), result_bytes(80, ledger.WRONG_CODE))
        lobby.send(11140, {"value": 1, "channel": 1024})
        self.assertEqual(lobby.wait_raw(MSGRESULT),
                         result_bytes(11140, 0, 1024, txt=b"player1@example.com"))
        mail = lobby.wait(25)["mails"][0]
        code = re.search(rb"\d{6}", mail["body"]).group(0)
        new = ledger.digest(b"246810")
        lobby.send(41, {"value": [0, 0, 1], "text1": new, "text2": new})
        self.assertEqual(lobby.result(41)["code"], ledger.WRONG_CODE)  # not verified yet
        lobby.send(80, {"code": code})
        self.assertEqual(lobby.wait_raw(MSGRESULT), result_bytes(80, 0))
        lobby.send(41, {"value": [0, 0, 1], "text1": new, "text2": new})
        self.assertEqual(lobby.wait_raw(MSGRESULT), result_bytes(41, 0))
        self.assertEqual(self.h.centre.ledger.get(uid).safe_digest, new)
        self.assertFalse(any(code.decode() in line for line in self.h.lines))

    def test_allowance_and_the_lobby_horn(self):
        lobby, uid, _, _ = self.h.sign_in("player1")
        other, _, _, _ = self.h.sign_in("player2")
        # 30003 gold is above the threshold of 2000.
        lobby.send(11091, {"areaId": 1, "userId": uid})
        self.assertEqual(lobby.result(11091)["code"], 111052)
        self.h.centre.ledger.get(uid).values[2] = 10
        for n in (1, 2, 3):
            lobby.send(11091, {"areaId": 1, "userId": uid})
            self.assertEqual(lobby.wait_raw(MSGRESULT), result_bytes(11091, 0, 1000, n))
            self.h.centre.ledger.get(uid).values[2] = 10
        lobby.send(11091, {"areaId": 1, "userId": uid})
        self.assertEqual(lobby.wait_raw(MSGRESULT), result_bytes(11091, 111050, 3, 4))
        # A horn line costs a horn and reaches every signed-in lobby.
        horn = {"target": 0, "noticeRoomId": 0, "kind": 3, "senderAreaId": 1,
                "senderUserId": uid, "senderNickname": b"x", "receiverAreaId": 0,
                "receiverUserId": 0, "value2": 0, "text": "大家好".encode("gbk")}
        lobby.send(70, horn)
        self.assertTrue(self.h.saw("LOBBYCHAT %d 3 %d" % (uid, ledger.NO_SUCH_PROP)))
        self.h.centre.ledger.add_props(uid, ledger.HORN, 1)
        lobby.send(70, horn)
        self.assertEqual(struct.unpack_from("<5i", lobby.wait_raw(101)), (1, uid, 22, 1, 1))
        line = other.wait(70, lambda v: v["kind"] == 3 and v["senderUserId"] == uid)
        self.assertEqual((line["senderNickname"], line["text"]),
                         (b"player1", "大家好".encode("gbk")))
        self.assertEqual(self.h.centre.ledger.get(uid).props, {})

    def test_the_administrators_console_answers_administrators_only(self):
        player, _, _, _ = self.h.sign_in("player1")
        player.send(11220, {"targetId": 101, "areaId": 1, "value": 0})
        self.assertTrue(self.h.saw("GM 10001 11220 %d" % ledger.NOT_ALLOWED))
        admin, uid, _, _ = self.h.sign_in("gmadmin")
        # The second field is the administrator's area: his user id there lists nobody.
        admin.send(11220, {"targetId": 101, "areaId": uid, "value": 0})
        self.assertEqual(admin.wait_raw(11221), ints(0))
        self.assertTrue(self.h.saw("GM %d 11220 %d" % (uid, ledger.UNKNOWN_ACCOUNT)))
        admin.send(11220, {"targetId": 101, "areaId": 1, "value": 0})
        rows = admin.wait_raw(11221)
        count = struct.unpack_from("<i", rows)[0]
        self.assertEqual(count, len(self.h.centre.game.room_players(101)))
        first = rows[4:]
        self.assertEqual(struct.unpack_from("<i", first)[0], 101)
        admin.send(11222, {"areaId": 1, "targetId": 10001, "score": 7, "rounds": 8,
                           "seconds": 9})
        self.assertEqual(admin.wait_raw(11223), ints(0, 0, 10001, 7, 9, 8))
        self.assertEqual(self.h.centre.ledger.get(10001).balance, [0, 9, 8, 7])

    def test_the_wheel_and_its_winners(self):
        lobby, uid, _, _ = self.h.sign_in("player1")
        lobby.send(11130, {})
        self.assertEqual(lobby.result(11130)["code"], ledger.NOT_ENOUGH_PROPS)
        self.h.centre.ledger.add_props(uid, ledger.LUCKY_TICKET, 1)
        lobby.send(11130, {})
        award = lobby.result(11130)["value1"]
        self.assertIn(award, self.h.centre.lobby.awards)
        win = lobby.wait_raw(11161)
        area, user, kind = struct.unpack_from("<3i", win)
        self.assertEqual((area, user, kind), (1, uid, 1))
        prize = self.h.centre.lobby.awards[award]["name"].encode("gbk")
        self.assertEqual(win[16:], text(b"player1") + text(prize))
        lobby.send(11162, {"areaId": 1, "userId": uid})
        self.assertEqual(lobby.wait_raw(11163), ints(1) + win)


class OnlineTest(unittest.TestCase):
    def test_online_counts_reach_every_lobby_on_their_tick(self):
        h = Harness()
        self.addCleanup(h.stop)
        lobby, _, _, _ = h.sign_in("player1")
        other, _, _, _ = h.sign_in("player2")
        before = dict((e["value0"], e["value1"]) for e in lobby.wait(50)["entries"])
        h.centre.start_online(0.05)
        h.centre.game.join(102)
        for client in (lobby, other):
            ticked = client.wait(50, lambda v: any(
                e["value0"] == 102 and e["value1"] == before[102] + 1 for e in v["entries"]))
            self.assertIsNotNone(ticked)
            self.assertEqual(ticked["value"], sum(e["value1"] for e in ticked["entries"]))


class GameAndMatchTest(unittest.TestCase):
    def setUp(self):
        self.h = Harness()
        self.addCleanup(self.h.stop)
        self.h.centre.game.game.set_pace(0)

    def test_a_round_moves_the_accounts_gold(self):
        lobby, uid, token, digest = self.h.sign_in("player1")
        game = self.h.enter(101, uid, token, digest)
        self.assertEqual(game.result(13010)["code"], 0)
        me = game.wait(13070, lambda v: v["user"]["userId"] == uid)
        self.assertEqual(me["user"]["value"][3], 30003)  # the account's gold in the room
        room = self.h.centre.game.rooms[101]
        self.h.centre.game.game.deal(room, 0, [1, 2, 13])
        game.send(13080, {"roomId": 101, "areaId": 1, "userId": uid, "table": -1, "seat": -1,
                          "tableLocked": 0, "wantedTable": 0, "wantedSeat": 2, "flag1": 0,
                          "password": b"", "value1": 0, "value2": 0, "flag2": 0, "flag3": 0})
        game.send(13090, {"roomId": 101, "areaId": 1, "userId": uid, "userState": 1,
                          "operation": 3})
        game.wait(13030, lambda v: v["data"] == b"TURN 2")
        game.send(13030, {"roomId": 101, "length": 4, "data": b"PLAY"})
        self.assertEqual(game.wait(13180)["values"], [-10, -10, 20])
        self.assertEqual(game.wait(22, lambda v: v["userId"] == uid)["values"]["value"][2],
                         30023)
        self.assertEqual(lobby.wait(22)["values"]["value"][2], 30023)
        self.assertEqual(self.h.centre.ledger.get(uid).values[2], 30023)

    def test_enterdelay_holds_the_answer_to_a_room_entry(self):
        lobby, uid, token, digest = self.h.sign_in("player1")
        line = "enterdelay 400"
        self.assertTrue(centre_module.command(self.h.centre, line.split(), line, None, b""))
        asked = time.monotonic()
        game = self.h.enter(101, uid, token, digest)
        self.assertEqual(game.result(13010)["code"], 0)
        self.assertGreaterEqual(time.monotonic() - asked, 0.4)
        line = "enterdelay 0"
        self.assertTrue(centre_module.command(self.h.centre, line.split(), line, None, b""))
        self.assertEqual(self.h.centre.game.enter_delay, 0)

    def test_leaveanswer_hold_keeps_a_players_own_leave_answer_until_send(self):
        lobby, uid, token, digest = self.h.sign_in("player1")
        line = "leaveanswer hold"
        self.assertTrue(centre_module.command(self.h.centre, line.split(), line, None, b""))
        game = self.h.enter(101, uid, token, digest)
        self.assertEqual(game.result(13010)["code"], 0)
        game.send(13110, {"roomId": 101, "action": 0, "areaId": 1, "userId": uid,
                          "value": [0, 0, 0]})
        self.assertTrue(self.h.saw("GAMELEAVE %d 101" % uid))
        # Left, and the answer waits: nothing went out on the link.
        self.assertEqual(len(self.h.centre.game.held_leave_answers), 1)
        self.assertNotIn(101, [r.id for r in self.h.centre.game.rooms.values()
                               if uid in r.players])
        self.assertFalse(any(t == 13110 for t, _ in list(game.got.queue) + game.kept))
        line = "leaveanswer send"
        self.assertTrue(centre_module.command(self.h.centre, line.split(), line, None, b""))
        answer = game.wait(13110)
        self.assertEqual((answer["roomId"], answer["action"], answer["userId"]), (101, 0, uid))
        self.assertEqual(self.h.centre.game.held_leave_answers, [])
        self.assertFalse(self.h.centre.game.hold_leave_answers)

    def test_tablelist_off_withholds_a_rooms_table_list(self):
        lobby, uid, token, digest = self.h.sign_in("player1")
        line = "tablelist 101 off"
        self.assertTrue(centre_module.command(self.h.centre, line.split(), line, None, b""))
        game = self.h.enter(101, uid, token, digest)
        self.assertEqual(game.result(13010)["code"], 0)
        game.send(13020, {"roomId": 101, "value": 13050, "zero": [0, 0, 0]})
        game.send(13020, {"roomId": 101, "value": 13060, "zero": [0, 0, 0]})
        # The players come; the tables, asked first on the same link, would have come before.
        self.assertIsNotNone(game.wait(13060))
        self.assertEqual([t for t, _ in game.kept if t == 13050], [])
        line = "tablelist 101 on"
        self.assertTrue(centre_module.command(self.h.centre, line.split(), line, None, b""))
        game.send(13020, {"roomId": 101, "value": 13050, "zero": [0, 0, 0]})
        self.assertEqual(game.wait(13050)["roomId"], 101)
        self.assertEqual(self.h.centre.game.no_tables, set())

    def test_quick_join_and_the_in_room_bank(self):
        lobby, uid, token, digest = self.h.sign_in("player1")
        game = self.h.enter(101, uid, token, digest)
        self.assertEqual(game.result(13010)["code"], 0)
        game.send(13092, {"roomId": 101, "table": 2})  # table 2 is locked: the next free
        seat = game.wait(13080, lambda v: v["userId"] == uid)
        self.assertEqual((seat["wantedTable"], seat["wantedSeat"]), (0, 2))
        game.send(42, {"areaId": 1, "userId": uid, "password": ledger.digest(b"888888"),
                       "kind": 1, "amount": 5})
        self.assertEqual(game.wait_raw(MSGRESULT), result_bytes(42, 0, 1, 5))
        self.assertEqual(game.wait(22, lambda v: v["userId"] == uid)["values"]["value"][2],
                         30008)
        game.send(42, {"areaId": 1, "userId": uid, "password": b"", "kind": 0, "amount": 5})
        self.assertEqual(game.result(42)["code"], ledger.NOT_ALLOWED)

    def test_players_join_and_leave_a_room(self):
        lobby, uid, token, digest = self.h.sign_in("player1")
        game = self.h.enter(101, uid, token, digest)
        self.assertEqual(game.result(13010)["code"], 0)
        joined = self.h.centre.game.join(101, "访客")
        came = game.wait(13070, lambda v: v["user"]["userId"] == joined)
        self.assertEqual(came["user"]["nickname"], "访客".encode("gbk"))
        self.assertEqual(self.h.centre.game.leave_demo(101), joined)
        gone = game.wait(13110, lambda v: v["userId"] == joined)
        self.assertEqual(gone["action"], 0)
        self.assertIsNone(self.h.centre.game.leave_demo(101))
        self.assertIsNone(self.h.centre.game.join(999))

    def test_a_crowded_room_lists_its_tables_and_seated_players(self):
        lobby, uid, token, digest = self.h.sign_in("player1")
        self.assertTrue(self.h.centre.game.crowd(102, 100, 299))
        game = self.h.enter(102, uid, token, digest)
        self.assertEqual(game.result(13010)["code"], 0)
        game.send(13020, {"roomId": 102, "value": 13050, "zero": [0, 0, 0]})
        tables = game.wait(13050)
        self.assertEqual((tables["roomId"], tables["count"]), (102, 100))
        game.send(13020, {"roomId": 102, "value": 13060, "zero": [0, 0, 0]})
        listed = []
        while True:
            part = game.wait(13060)
            listed += part["users"][:part["count"]]
            if part["part"] == part["partCount"]:
                break
        self.assertEqual(len(listed), 300, "the crowd and the player himself")
        seats = {(p["gameInfo"]["value"][9], p["gameInfo"]["value"][10])
                 for p in listed if p["userId"] != uid}
        self.assertEqual(seats, {(t, s) for t in range(100) for s in range(3)} - {(99, 2)})
        states = {p["gameInfo"]["value"][9]: p["gameInfo"]["value"][6]
                  for p in listed if p["userId"] != uid}
        self.assertEqual((states[0], states[1], states[4]), (1, 4, 4))
        # The last seat is free: the player takes it.
        game.send(13080, {"roomId": 102, "areaId": 1, "userId": uid, "table": -1, "seat": -1,
                          "tableLocked": 0, "wantedTable": 99, "wantedSeat": 2, "flag1": 0,
                          "password": b"", "value1": 0, "value2": 0, "flag2": 0, "flag3": 0})
        seat = game.wait(13080, lambda v: v["userId"] == uid)
        self.assertEqual((seat["wantedTable"], seat["wantedSeat"]), (99, 2))
        for bad in ((999, 10, 0), (102, 0, 0), (102, 101, 0), (102, 2, 7)):
            self.assertFalse(self.h.centre.game.crowd(*bad), bad)

    def test_the_log_tells_a_players_own_leave_from_his_link_closing(self):
        lobby, uid, token, digest = self.h.sign_in("player1")
        game = self.h.enter(101, uid, token, digest)
        self.assertEqual(game.result(13010)["code"], 0)
        game.close()
        self.assertTrue(self.h.saw("GAMELEAVE %d 101" % uid))
        self.assertFalse(any(line.startswith("PLAYERACT") for line in list(self.h.lines)))
        game = self.h.enter(101, uid, token, digest)
        self.assertEqual(game.result(13010)["code"], 0)
        game.send(13110, {"roomId": 101, "action": 0, "areaId": 1, "userId": uid,
                          "value": [0, 0, 0]})
        self.assertEqual(game.wait(13110)["userId"], uid)
        self.assertTrue(self.h.saw("PLAYERACT %d 101 0" % uid))
        # The action comes first, then the leave it makes.
        end = time.monotonic() + 60
        while sum(line.startswith("GAMELEAVE") for line in list(self.h.lines)) < 2:
            self.assertLess(time.monotonic(), end, "the second leave")
            time.sleep(0.01)
        told = [line for line in list(self.h.lines) if line.startswith(("GAMELEAVE", "PLAYERACT"))]
        self.assertEqual(told, ["GAMELEAVE %d 101" % uid, "PLAYERACT %d 101 0" % uid,
                                "GAMELEAVE %d 101" % uid])

    def test_a_quick_phrase_is_said_to_the_room_with_its_number(self):
        lobby, uid, token, digest = self.h.sign_in("player1")
        game = self.h.enter(101, uid, token, digest)
        self.assertEqual(game.result(13010)["code"], 0)
        me = game.wait(13070, lambda v: v["user"]["userId"] == uid)["user"]
        self.assertEqual(me["gameInfo"]["value"][1], 1200, "player1's rounds won")
        phrase = "大家好".encode("gbk")
        game.send(70, {"target": 101, "noticeRoomId": 0, "kind": 8, "senderAreaId": 1,
                       "senderUserId": uid, "senderNickname": b"player1", "receiverAreaId": 0,
                       "receiverUserId": 0, "value2": 101, "text": phrase})
        self.assertTrue(self.h.saw("CHAT %d 101 8 %s" % (uid, phrase.hex())))
        self.assertTrue(self.h.saw("PHRASE %d 101 101" % uid))
        line = game.wait(70, lambda v: v["kind"] == 8)
        self.assertEqual((line["value2"], line["text"]), (101, phrase))

    def test_a_room_horn_line_costs_a_small_horn(self):
        lobby, uid, token, digest = self.h.sign_in("player1")
        game = self.h.enter(101, uid, token, digest)
        self.assertEqual(game.result(13010)["code"], 0)
        game.wait(13070, lambda v: v["user"]["userId"] == uid)
        text = "大家好".encode("gbk")
        horn = {"target": 101, "noticeRoomId": 0, "kind": 4, "senderAreaId": 1,
                "senderUserId": uid, "senderNickname": b"player1", "receiverAreaId": 0,
                "receiverUserId": 0, "value2": 0, "text": text}
        # Without a horn nobody hears it.
        game.send(70, horn)
        self.assertTrue(self.h.saw("HORN %d 101 %d" % (uid, ledger.NO_SUCH_PROP)))
        self.h.centre.ledger.add_props(uid, ledger.HORN, 2)
        game.send(70, horn)
        self.assertTrue(self.h.saw("HORN %d 101 0" % uid))
        # The sender's bag loses one (prop 22 used, count 1), then the room hears the line.
        self.assertEqual(struct.unpack_from("<7i", game.wait_raw(101)),
                         (1, uid, 22, 1, 1, 1, uid))
        line = game.wait(70, lambda v: v["kind"] == 4)
        self.assertEqual((line["senderUserId"], line["text"]), (uid, text))
        self.assertEqual(self.h.centre.ledger.get(uid).props, {22: 1})

    def start_match(self, account):
        """(signup link, game link, room id, user id) of a player who signed up for the
        open match, which then started, and whose game entered and loaded."""
        lobby, uid, token, digest = self.h.sign_in(account)
        signup = self.h.sign_up(uid, token, digest)
        instance = min(self.h.centre.signup.instances)
        signup.send(12040, {"matchItemId": 501, "roomId": instance, "value": 1})
        self.assertEqual(signup.wait_raw(12041), ints(0, instance, 1, 0, 0, 0))
        with self.h.centre.game.lock:
            self.assertTrue(self.h.centre.signup.start())
        self.assertEqual(signup.wait_raw(12050), ints(instance))
        game = self.h.enter(instance, uid, token, digest)
        self.assertEqual(game.result(13010)["code"], 0)
        return signup, game, instance, uid

    def test_a_player_who_leaves_a_match_is_played_to_its_end(self):
        signup, game, instance, uid = self.start_match("player2")
        self.h.centre.game.game.deal(self.h.centre.game.rooms[instance], 0, [1, 13, 2])
        game.send(13130, {"roomId": instance})
        game.wait(13030, lambda v: v["data"] == b"TURN 0")
        game.send(13110, {"roomId": instance, "action": 0, "areaId": 1, "userId": uid,
                          "value": [0, 0, 0]})
        self.assertEqual(game.wait(13110)["userId"], uid)
        self.assertTrue(self.h.saw("PLAYERACT %d %d 0" % (uid, instance)))
        award = signup.wait(12060)
        # Seat 1 won; of the two equal losers the first seat ranks first.
        self.assertEqual(award["award"]["value"], [2, 0, -10])
        self.assertEqual(self.h.centre.ledger.get(uid).values[2], 30006 - 10)
        self.assertIsNotNone(signup.wait(12010, lambda v: v["entries"][0]["field1"] == instance
                                         and v["entries"][0]["field2"] == 3))

    def test_a_match_table_plays_one_round_and_lists_the_ranks(self):
        signup, game, instance, uid = self.start_match("player2")
        room = self.h.centre.game.rooms[instance]
        self.h.centre.game.game.deal(room, 0, [2, 13, 1])
        game.send(13130, {"roomId": instance})
        self.assertEqual(len(game.wait(13060)["users"]), 3)
        game.wait(13030, lambda v: v["data"] == b"TURN 0")
        game.send(13030, {"roomId": instance, "length": 4, "data": b"PLAY"})
        self.assertEqual(game.wait_raw(13152), ints(instance, -10, 2, 3, 0))
        # The list once more, with each player's rank, gain and rounds (seat records of
        # kind 1: key, nickname, sex, five int32, kind, then six int32): the game window
        # orders a match's rows by the first value, the lowest first.
        listed = game.wait(13060)
        values = {u["userId"]: u["seat"][:3] for u in listed["users"]}
        self.assertEqual(values[uid], [2, -10, 1])
        self.assertEqual(sorted(v[0] for v in values.values()), [1, 2, 3])
        by_rank = sorted(values.values())
        self.assertGreater(by_rank[0][1], by_rank[2][1], "the first has won most")
        self.assertIsNotNone(signup.wait(12060))
        gold = self.h.centre.ledger.get(uid).values[ledger.GOLD]
        game.send(13110, {"roomId": instance, "action": 0, "areaId": 1, "userId": uid,
                          "value": [0, 0, 0]})
        self.assertEqual(game.wait(13110)["userId"], uid)
        # A minute after the start the server gets the absent players ready: nobody of
        # the finished table. Whatever that or the leave set going has run once the
        # clock reaches a mark several paces later.
        marked = threading.Event()
        with self.h.centre.game.lock:
            self.h.centre.game.match_no_shows(room)
            self.h.centre.game.game.clock.after(3 * self.h.centre.game.game.pace, marked.set)
        self.assertTrue(marked.wait(60))
        self.assertEqual([line for line in self.h.lines if line.startswith("GAMESTART")],
                         ["GAMESTART %d 0" % instance])
        self.assertFalse(any(line.startswith("GAMEREADY %d" % uid) for line in
                             self.h.lines[self.h.lines.index("GAMELEAVE %d %d" % (uid, instance)):]))
        self.assertEqual(self.h.centre.ledger.get(uid).values[ledger.GOLD], gold)
        self.assertNotIn(uid, room.players)

    def test_a_match_from_sign_up_to_award(self):
        lobby, uid, token, digest = self.h.sign_in("player1")
        signup = self.h.sign_up(uid, token, digest)
        signup.send(12002, {"count": 1, "ids": [501], "value1": 1, "value2": 0})
        listing = signup.wait_raw(12020)
        instance = min(self.h.centre.signup.instances)
        entry = self.h.centre.signup.instances[instance]
        # int32, then the status list: int16 count and the entry (item, room, int16 status,
        # number, count, seconds left, start time, show), then the signed-up room ids
        # (int16 count), the listing flag and an int32
        head = ints(0) + struct.pack("<h", 1) + struct.pack("<iih", 501, instance, 1)
        self.assertEqual(listing[:len(head)], head)
        number, shown, left, start, show = struct.unpack_from("<5i", listing, len(head))
        self.assertEqual((number, shown, start, show), (0, 0, entry.start_time, 0x0F))
        self.assertEqual(listing[len(head) + 20:], struct.pack("<h", 0) + ints(1, 0))

        def match_io(value):
            signup.send(12040, {"matchItemId": 501, "roomId": instance, "value": value})
            return signup.wait_raw(12041)

        def counts():
            """The sign-up number and the count shown of the instance's next status."""
            entry = signup.wait(12010, lambda v: v["entries"][0]["field1"] == instance)
            return entry["entries"][0]["field3"], entry["entries"][0]["field4"]

        self.assertEqual(match_io(1), ints(0, instance, 1, 0, 0, 0))
        self.assertEqual(signup.wait_raw(12035), struct.pack("<h", 1) + ints(501, instance, 1))
        # The status carries the count the lists and the card show; it came first.
        self.assertEqual([t for t, _ in signup.kept], [12010])
        self.assertEqual(counts(), (1, 1))
        self.assertEqual(match_io(1), ints(0, instance, 1, 112101, 0, 0))
        self.assertEqual(match_io(0), ints(0, instance, 0, 0, 0, 0))
        self.assertEqual(counts(), (0, 0))
        self.assertEqual(match_io(0), ints(0, instance, 0, 112111, 0, 0))
        self.assertEqual(match_io(1), ints(0, instance, 1, 0, 0, 0))

        with self.h.centre.game.lock:
            self.assertTrue(self.h.centre.signup.start())
        self.assertEqual(signup.wait(12010, lambda v: v["entries"][0]["field2"] == 2)
                         ["entries"][0]["field1"], instance)
        self.assertEqual(signup.wait_raw(12050), ints(instance))
        game = self.h.enter(instance, uid, token, digest)
        self.assertEqual(game.result(13010)["code"], 0)
        self.h.centre.game.game.deal(self.h.centre.game.rooms[instance], 0, [13, 1, 2])
        # The game says it has loaded each time its window shows: the match begins once.
        game.send(13130, {"roomId": instance})
        game.send(13130, {"roomId": instance})
        listed = game.wait(13060)
        mine = [u for u in listed["users"] if u["userId"] == uid][0]
        self.assertEqual((mine["kind"], mine["seat"][3:]), (1, [instance, 0, 0]))
        self.assertEqual(game.wait_raw(13140), ints(instance, 0))
        step = game.wait(13150)
        self.assertEqual(step["text[1]"], "第1轮".encode("gbk"))
        game.wait(13030, lambda v: v["data"] == b"TURN 0")
        game.send(13030, {"roomId": instance, "length": 4, "data": b"PLAY"})
        self.assertEqual(game.wait_raw(13152), ints(instance, 20, 1, 3, 0))
        self.assertEqual([t for t, _ in game.kept].count(13140), 0, "one match start")
        award = signup.wait(12060)
        self.assertEqual((award["roomId"], award["award"]["value"]), (instance, [1, 1000, 20]))
        self.assertEqual(lobby.wait(22, lambda v: v["values"]["value"][2] == 30003 + 20 + 1000)
                         ["userId"], uid)
        over = signup.wait(12010, lambda v: v["entries"][0]["field1"] == instance and
                           v["entries"][0]["field2"] == 3)
        self.assertIsNotNone(over)
        # The next instance of the item opens for sign-up.
        following = signup.wait(12010, lambda v: v["entries"][0]["field2"] == 1 and
                                v["entries"][0]["field1"] != instance)
        self.assertEqual(following["entries"][0]["field0"], 501)
        self.assertGreater(following["entries"][0]["field1"], instance)


if __name__ == "__main__":
    unittest.main()
