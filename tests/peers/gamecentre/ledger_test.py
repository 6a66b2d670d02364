"""What the centre keeps of the accounts (ledger.py): the bank, passwords, props, mails and
their refusals. Run from tests/peers: python3 -m unittest gamecentre.ledger_test"""

import unittest

from . import ledger
from .ledger import GOLD, BANK, BARS, TICKETS

SAFE = ledger.digest(b"888888")


def make(clock=None):
    accounts = [(b"p1", b"123456", 1, {"safe": "888888"}), (b"p2", b"654321", 2, {})]
    return ledger.Ledger(accounts, clock=clock or (lambda: 1000.0))


class VipTest(unittest.TestCase):
    def test_the_base_data_carries_the_vip_level_and_end(self):
        book = ledger.Ledger([(b"v", b"1", 7, {"vip": "3"}), (b"p", b"1", 8, {})],
                             clock=lambda: 5000.5)
        # head, second head, 0, VIP level, VIP end, 0, experience, flags
        self.assertEqual(book.get(7).base_values()[3:5], [3, 5000 + ledger.VIP_DAY])
        self.assertEqual(book.get(8).base_values()[3:5], [0, 0])


class BankTest(unittest.TestCase):
    def test_deposits_and_withdrawals(self):
        # (kind, amount, safe digest, code, gold after, bank after); p1 starts 3 and 5.
        cases = [
            (0, 3, b"", 0, 0, 8),
            (0, 4, b"", ledger.NOT_ENOUGH_GOLD, 3, 5),
            (0, 0, b"", ledger.UNDER_LIMIT, 3, 5),
            (0, -1, b"", ledger.UNDER_LIMIT, 3, 5),
            (1, 5, SAFE, 0, 8, 0),
            (1, 6, SAFE, ledger.NOT_ENOUGH_GOLD, 3, 5),
            (1, 1, ledger.digest(b"wrong!"), ledger.BAD_OLD_PASSWORD, 3, 5),
            (1, 1, b"", ledger.BAD_OLD_PASSWORD, 3, 5),
            (2, 1, SAFE, ledger.NOT_ALLOWED, 3, 5),
        ]
        for kind, amount, safe, code, gold, bank in cases:
            book = make()
            got = book.bank(1, kind, amount, safe)
            self.assertEqual(got, code, (kind, amount))
            self.assertEqual(book.get(1).values[GOLD:BANK + 1], [gold, bank], (kind, amount))

    def test_no_safe_password_no_withdrawal(self):
        book = make()
        self.assertEqual(book.bank(2, 1, 1, b""), ledger.NO_SAFE_PASSWORD)

    def test_a_deposit_never_wraps_past_int32(self):
        book = make()
        book.get(1).values[BANK] = ledger.INT32_MAX
        self.assertEqual(book.bank(1, 0, 1, b""), ledger.OVER_LIMIT)
        self.assertEqual(book.get(1).values[GOLD:BANK + 1], [3, ledger.INT32_MAX])

    def test_transfer_checks_then_moves(self):
        limits = (1, 100, 1)
        book = make()
        book.get(1).values[BANK] = 50
        cases = [
            (2, 10, ledger.digest(b"x"), ledger.WRONG_PASSWORD),
            (3, 10, SAFE, ledger.UNKNOWN_ACCOUNT),
            (1, 10, SAFE, ledger.NOT_ALLOWED),
            (2, 0, SAFE, ledger.UNDER_LIMIT),
            (2, 101, SAFE, ledger.OVER_LIMIT),
            (2, 51, SAFE, ledger.NOT_ENOUGH_GOLD),
        ]
        for to, amount, safe, code in cases:
            self.assertEqual(book.transfer(1, to, amount, safe, limits), code, (to, amount))
        self.assertEqual((book.get(1).values[BANK], book.get(2).values[BANK]), (50, 10))
        self.assertEqual(book.check_transfer(1, 2, 50, SAFE, limits), 0)
        self.assertEqual(book.get(1).values[BANK], 50)  # a check moves nothing
        self.assertEqual(book.transfer(1, 2, 50, SAFE, limits), 0)
        self.assertEqual((book.get(1).values[BANK], book.get(2).values[BANK]), (0, 60))


class PasswordTest(unittest.TestCase):
    def test_changes(self):
        login = ledger.digest(b"123456")
        new = ledger.digest(b"abcdef")
        # (kind, old, new, code)
        cases = [
            (0, login, new, 0),
            (0, new, login, ledger.BAD_OLD_PASSWORD),
            (0, login, login, ledger.SAME_PASSWORD),
            (0, login, b"abc", ledger.BAD_PASSWORD),
            (1, SAFE, new, 0),
            (1, b"", new, ledger.BAD_OLD_PASSWORD),
            (3, login, new, ledger.NOT_ALLOWED),
        ]
        for kind, old, new_digest, code in cases:
            book = make()
            self.assertEqual(book.change_password(1, kind, old, new_digest), code, kind)
        book = make()
        self.assertEqual(book.change_password(1, 0, login, new), 0)
        self.assertEqual(book.check_login(b"p1", new.decode()), (0, 1))
        self.assertEqual(book.check_login(b"p1", login.decode())[0], ledger.WRONG_PASSWORD)

    def test_a_first_safe_password_has_no_old_one(self):
        book = make()
        self.assertEqual(book.change_password(2, 1, b"x", SAFE), ledger.NO_SAFE_PASSWORD)
        self.assertEqual(book.change_password(2, 1, b"", SAFE), 0)
        self.assertTrue(book.get(2).flags() & ledger.FLAG_SAFE_PASSWORD)

    def test_reset_by_code(self):
        now = [1000.0]
        book = make(lambda: now[0])
        new = ledger.digest(b"654321")
        self.assertEqual(book.reset_safe_password(1, new, b""), ledger.WRONG_CODE)
        self.assertEqual(book.new_code(1, 1024, b"123456"), 0)
        self.assertEqual(book.verify_code(1, b"654321"), ledger.WRONG_CODE)
        self.assertEqual(book.verify_code(1, b"123456"), 0)
        self.assertEqual(book.reset_safe_password(1, new, SAFE), ledger.BAD_PASSWORD)
        self.assertEqual(book.reset_safe_password(1, new, new), 0)
        self.assertEqual(book.get(1).safe_digest, new)
        # The code is spent, and a late one has run out.
        self.assertEqual(book.reset_safe_password(1, SAFE, b""), ledger.WRONG_CODE)
        book.new_code(1, 512, b"111111")
        now[0] += ledger.CODE_LIFETIME + 1
        self.assertEqual(book.verify_code(1, b"111111"), ledger.CODE_EXPIRED)
        self.assertEqual(book.new_code(1, 7, b"1"), ledger.NOT_ALLOWED)


class PropTest(unittest.TestCase):
    def test_buy_with_gold_and_bars(self):
        horn = {"price": 1, "pricetype": 1, "propid": 22}
        ingot = {"price": 10, "pricetype": 2, "propid": 51}
        book = make()
        # p1: gold 3, bars 1 % 89 + 10 = 11
        self.assertEqual(book.buy(1, horn, 4), ledger.NOT_ENOUGH_MONEY)
        self.assertEqual(book.buy(1, horn, 3), 0)
        self.assertEqual(book.buy(1, ingot, 1), 0)
        self.assertEqual(book.buy(1, ingot, 1), ledger.NOT_ENOUGH_MONEY)
        self.assertEqual(book.buy(1, None, 1), ledger.NO_SUCH_GOODS)
        self.assertEqual(book.buy(1, horn, 0), ledger.NOT_ALLOWED)
        a = book.get(1)
        self.assertEqual((a.values[GOLD], a.values[BARS], a.props), (0, 1, {22: 3, 51: 1}))

    def test_sell_give_and_take(self):
        book = make()
        book.add_props(1, 1201, 3)
        self.assertEqual(book.sell(1, 1201, 4), (ledger.NOT_ENOUGH_PROPS, 0))
        self.assertEqual(book.sell(1, 1201, 2), (0, 20000))
        self.assertEqual(book.sell(1, 22, 1), (ledger.NO_SUCH_PROP, 0))
        self.assertEqual(book.get(1).values[GOLD], 20003)
        self.assertEqual(book.give(1, 2, 1201, 2), ledger.NOT_ENOUGH_PROPS)
        self.assertEqual(book.give(1, 1, 1201, 1), ledger.UNKNOWN_ACCOUNT)
        self.assertEqual(book.give(1, 2, 1201, 1), 0)
        self.assertEqual((book.get(1).props, book.get(2).props), ({}, {1201: 1}))
        self.assertEqual(book.take_props(2, 1201, 0), ledger.NOT_ENOUGH_PROPS)

    def test_tickets(self):
        rates = {80000: 1000000}
        book = make()
        self.assertEqual(book.tickets_to_gold(1, 80000, rates), (1, 1000000))
        book.get(1).values[TICKETS] = 1000001
        self.assertEqual(book.tickets_to_gold(1, 1, rates), (2, 0))
        self.assertEqual(book.tickets_to_gold(1, 80000, rates), (0, 1000000))
        self.assertEqual(book.get(1).values[TICKETS], 1)
        self.assertEqual(book.get(1).values[GOLD], 80003)


class MailTest(unittest.TestCase):
    def test_attachments_are_taken_once(self):
        book = make()
        book.add_mail(1, b"s", b"t", b"b", b"1:22:10,2:51:1")
        book.add_mail(1, b"s", b"t", b"b", b"")
        self.assertEqual(book.take_attachments(1, 1), (0, [(22, 10), (51, 1)]))
        self.assertEqual(book.take_attachments(1, 1), (ledger.MAIL_TAKEN, []))
        self.assertEqual(book.take_attachments(1, 2), (ledger.NO_ATTACHMENT, []))
        self.assertEqual(book.take_attachments(1, 3), (ledger.NO_MAIL, []))
        self.assertEqual(book.take_attachments(2, 1), (ledger.NO_MAIL, []))
        self.assertEqual(book.get(1).props, {22: 10, 51: 1})

    def test_attachment_parts(self):
        cases = [(b"", []), (b"1:10:5,2:20:6", [(10, 5), (20, 6)]), (b"1:10", []),
                 (b"1:x:5", []), (b"1:10:0", []), (b"1:10:5:7", [])]
        for text, parts in cases:
            self.assertEqual(ledger.attachment_parts(text), parts, text)


if __name__ == "__main__":
    unittest.main()
