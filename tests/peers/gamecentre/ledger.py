"""What the test centre keeps of every demo account for the life of the centre: wealth,
bank, passwords, props, mails, tasks and the administrators' balance scores (Python 3
standard library only). Nothing is written to disk: a lobby that restarts (切换帐号) signs in
again against the same centre and finds its account as it left it.

Every operation takes the ledger's lock, checks the request as a server does and returns
a result code (0 success, the codes of the lobby's answer tables otherwise); the caller
sends the answer. Amounts stay within int32: a change that would leave that range is
refused, never wrapped.

The accounts file (UTF-8) holds one account a line: account, password and user id, then
optional settings "safe=<safe password>", "rights=<n>" (not 0: an administrator) and
"contact=0" (no contact data bound, so the lobby reminds the player to complete it) and
"tickets=<n>" (the lottery tickets the account starts with) and "wins=<n>" (rounds won, from
which the game windows reckon the player's level) and "vip=<level>" (a VIP of that level
until a day after the centre started).
"""

import hashlib
import hmac
import re
import threading
import time

INT32_MAX = 2 ** 31 - 1
VIP_DAY = 24 * 60 * 60  # how long a demo account's VIP runs after the centre starts

OK = 0
DATA_ERROR = 100001
UNKNOWN_ACCOUNT = 100006
WRONG_PASSWORD = 100007
WRONG_CODE = 100012
CODE_EXPIRED = 100013
SAME_PASSWORD = 100030
BAD_OLD_PASSWORD = 100032
NO_SAFE_PASSWORD = 100033
BAD_PASSWORD = 100034
OVER_LIMIT = 100040
UNDER_LIMIT = 100041
NOT_ENOUGH_GOLD = 100042
NOT_ALLOWED = 100043
NO_SUCH_PROP = 100051
NOT_ENOUGH_PROPS = 100053
NO_SUCH_GOODS = 100060
NOT_ENOUGH_MONEY = 100064
NO_MAIL = 100070
MAIL_TAKEN = 100071
NO_ATTACHMENT = 100072
NO_TASK = 100100
TASK_STATE = 100103
NO_TASK_REWARD = 100111
NICKNAME_LENGTH = 110013
NICKNAME_TAKEN = 110011

# Player values: 0 tickets, 1 gold bars, 2 gold, 3 bank gold, 7 wages.
TICKETS, BARS, GOLD, BANK, WAGES = 0, 1, 2, 3, 7
# Base data flags.
FLAG_SAFE_PASSWORD = 0x2
FLAG_LOCKED = 0x100
FLAG_CONTACT = 0x200

# The props the sale dialog turns back into gold: prop -> gold for one.
SALE_VALUES = {1200: 1000000, 1201: 10000, 1202: 10000, 1206: 1000000}
HORN = 22
LUCKY_TICKET = 200

CODE_LIFETIME = 300  # seconds a verification code is good for
NICKNAME_MAX = 20  # bytes
TRANSFERS_KEPT = 50


def digest(password):
    """The MD5 of a password's bytes as 32 upper-case hexadecimal digits (bytes, as the
    digests travel)."""
    return hashlib.md5(password).hexdigest().upper().encode("ascii")


def is_digest(text):
    return re.fullmatch(rb"[0-9A-F]{32}", text) is not None


def same(a, b):
    return hmac.compare_digest(a, b)


def load_accounts(path):
    """[(account, password, user id, settings)] with GBK bytes for texts."""
    out = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            words = line.split()
            if not words or words[0].startswith("#"):
                continue
            settings = dict(w.split("=", 1) for w in words[3:])
            out.append((words[0].encode("gbk"), words[1].encode("gbk"), int(words[2]),
                        settings))
    return out


class Account:
    def __init__(self, account, password, uid, settings=None):
        settings = settings or {}
        self.account = account
        self.uid = uid
        self.digest = digest(password)
        safe = settings.get("safe", "")
        self.safe_digest = digest(safe.encode("gbk")) if safe else b""
        self.rights = int(settings.get("rights", 0))
        self.contact = settings.get("contact", "1") != "0"
        self.nickname = account[:NICKNAME_MAX]
        self.sex = ord("1")
        self.head = uid % 12
        self.locked = False
        # Made from the user id so that every demo account shows its own.
        self.values = [uid % 97, uid % 89 + 10, uid * 3, uid * 5, 0, 0, 0, uid % 71, 0]
        if "tickets" in settings:
            self.values[TICKETS] = int(settings["tickets"])
        # Rounds won in every game: the game windows reckon the player's level from them.
        self.wins = int(settings.get("wins", 0))
        self.vip = int(settings.get("vip", 0))
        self.vip_end = 0  # seconds since 1970; the ledger sets it from its clock
        self.props = {}
        # dicts: id, sender, title, body, attachments, time, read, taken, delivered (a
        # lobby of the account has it in its own store)
        self.mails = []
        self.next_mail = 1
        self.tasks = {}  # task id -> [state, progress]
        # The bank's transfers, newest last (at most TRANSFERS_KEPT): dicts time, out (True:
        # this account paid), other (user id), name (the other's nickname), amount.
        self.transfers = []
        self.code = None  # (code, channel, time) of the last verification code
        self.code_verified = False
        self.balance = [0, 0, 0, 0]  # score, seconds, rounds, extra score

    def flags(self):
        return ((FLAG_SAFE_PASSWORD if self.safe_digest else 0) |
                (FLAG_LOCKED if self.locked else 0) | (FLAG_CONTACT if self.contact else 0))

    def base_values(self):
        """The eight int32 of the base data: head, second head, 0, VIP level, VIP end,
        0, experience, flags."""
        return [self.head, self.head, 0, self.vip, self.vip_end, 0, 0, self.flags()]


def _fits(value):
    return 0 <= value <= INT32_MAX


class Ledger:
    def __init__(self, accounts, clock=time.time):
        self.lock = threading.RLock()
        self.clock = clock
        self.by_uid = {}
        self.by_name = {}
        for account, password, uid, settings in accounts:
            a = Account(account, password, uid, settings)
            if a.vip:
                a.vip_end = int(clock()) + VIP_DAY
            self.by_uid[uid] = a
            self.by_name[account] = a

    def add_account(self, account, password):
        """A new account (GBK bytes) with the next free user id, which it returns; None when
        the account exists."""
        with self.lock:
            if account in self.by_name:
                return None
            uid = max(self.by_uid, default=10000) + 1
            a = Account(account, password, uid)
            self.by_uid[uid] = a
            self.by_name[account] = a
            return uid

    def get(self, uid):
        return self.by_uid.get(uid)

    def named(self, account):
        return self.by_name.get(account)

    def check_login(self, account, digest_text):
        """UNKNOWN_ACCOUNT, WRONG_PASSWORD or OK with the account's user id."""
        with self.lock:
            a = self.by_name.get(account)
            if a is None:
                return UNKNOWN_ACCOUNT, 0
            if not same(a.digest, digest_text.encode("ascii", errors="replace")):
                return WRONG_PASSWORD, 0
            return OK, a.uid

    # -- wealth ---------------------------------------------------------------------------
    def add_value(self, uid, index, amount):
        """Adds `amount` to one value; False (and nothing changed) when it would leave
        0..2^31-1."""
        with self.lock:
            a = self.by_uid.get(uid)
            if a is None or not _fits(a.values[index] + amount):
                return False
            a.values[index] += amount
            return True

    def bank(self, uid, kind, amount, safe_digest):
        """Deposit (kind 0) or withdrawal (kind 1) of `amount` gold."""
        with self.lock:
            a = self.by_uid.get(uid)
            if a is None:
                return UNKNOWN_ACCOUNT
            if kind not in (0, 1):
                return NOT_ALLOWED
            if kind == 1:
                if not a.safe_digest:
                    return NO_SAFE_PASSWORD
                if not same(a.safe_digest, safe_digest):
                    return BAD_OLD_PASSWORD
            if amount <= 0:
                return UNDER_LIMIT
            source, target = (GOLD, BANK) if kind == 0 else (BANK, GOLD)
            if amount > a.values[source]:
                return NOT_ENOUGH_GOLD
            if not _fits(a.values[target] + amount):
                return OVER_LIMIT
            a.values[source] -= amount
            a.values[target] += amount
            return OK

    def check_transfer(self, uid, target_uid, amount, safe_digest, limits):
        """A gold transfer from the bank checked as its first step does; `limits` are
        the least bank gold to keep, the most and the least amount."""
        with self.lock:
            a = self.by_uid.get(uid)
            if a is None:
                return UNKNOWN_ACCOUNT
            if not a.safe_digest:
                return NO_SAFE_PASSWORD
            if not same(a.safe_digest, safe_digest):
                return WRONG_PASSWORD
            target = self.by_uid.get(target_uid)
            if target is None:
                return UNKNOWN_ACCOUNT
            if target is a:
                return NOT_ALLOWED
            keep, most, least = limits
            if amount < max(least, 1):
                return UNDER_LIMIT
            if amount > most:
                return OVER_LIMIT
            if amount > a.values[BANK] or a.values[BANK] < keep:
                return NOT_ENOUGH_GOLD
            if not _fits(target.values[BANK] + amount):
                return OVER_LIMIT
            return OK

    def transfer(self, uid, target_uid, amount, safe_digest, limits):
        with self.lock:
            code = self.check_transfer(uid, target_uid, amount, safe_digest, limits)
            if code == OK:
                a, target = self.by_uid[uid], self.by_uid[target_uid]
                a.values[BANK] -= amount
                target.values[BANK] += amount
                now = int(self.clock())
                for own, other, out in ((a, target, True), (target, a, False)):
                    own.transfers.append({"time": now, "out": out, "other": other.uid,
                                          "name": other.nickname, "amount": amount})
                    del own.transfers[:-TRANSFERS_KEPT]
            return code

    def transfer_log(self, uid, account):
        """The account's transfers, newest first, when `uid` and `account` name the same
        account (what the bank log page's link carries); else None."""
        with self.lock:
            a = self.by_uid.get(uid)
            if a is None or not same(a.account, account):
                return None
            return [dict(t) for t in reversed(a.transfers)]

    # -- passwords ------------------------------------------------------------------------
    def change_password(self, uid, kind, old, new):
        """Kind 0 the login password, 1 the safe password; old and new are digests (an
        empty old one sets a first safe password)."""
        with self.lock:
            a = self.by_uid.get(uid)
            if a is None:
                return UNKNOWN_ACCOUNT
            if kind not in (0, 1):
                return NOT_ALLOWED
            current = a.digest if kind == 0 else a.safe_digest
            if kind == 1 and not current and old:
                return NO_SAFE_PASSWORD
            if current and not same(current, old):
                return BAD_OLD_PASSWORD
            if not is_digest(new):
                return BAD_PASSWORD
            if current and same(current, new):
                return SAME_PASSWORD
            if kind == 0:
                a.digest = new
            else:
                a.safe_digest = new
            return OK

    def new_code(self, uid, channel, code):
        with self.lock:
            a = self.by_uid.get(uid)
            if a is None or channel not in (512, 1024):
                return NOT_ALLOWED
            a.code = (code, channel, self.clock())
            a.code_verified = False
            return OK

    def verify_code(self, uid, code):
        with self.lock:
            a = self.by_uid.get(uid)
            if a is None or a.code is None:
                return WRONG_CODE
            if self.clock() - a.code[2] > CODE_LIFETIME:
                a.code = None
                return CODE_EXPIRED
            if not same(a.code[0], code):
                return WRONG_CODE
            a.code_verified = True
            return OK

    def reset_safe_password(self, uid, new, repeated):
        """The new safe password after a verified code; the code is used up."""
        with self.lock:
            a = self.by_uid.get(uid)
            if a is None or not a.code_verified or a.code is None:
                return WRONG_CODE
            if self.clock() - a.code[2] > CODE_LIFETIME:
                a.code, a.code_verified = None, False
                return CODE_EXPIRED
            if not is_digest(new) or (repeated and not same(new, repeated)):
                return BAD_PASSWORD
            a.safe_digest = new
            a.code, a.code_verified = None, False
            return OK

    def modify_info(self, uid, nickname, head, sex):
        with self.lock:
            a = self.by_uid.get(uid)
            if a is None:
                return UNKNOWN_ACCOUNT
            if not 0 < len(nickname) <= NICKNAME_MAX:
                return NICKNAME_LENGTH
            if any(o is not a and o.nickname == nickname for o in self.by_uid.values()):
                return NICKNAME_TAKEN
            a.nickname, a.head, a.sex = nickname, head, sex
            return OK

    # -- props ----------------------------------------------------------------------------
    def add_props(self, uid, prop, count):
        with self.lock:
            a = self.by_uid.get(uid)
            if a is None or count <= 0 or not _fits(a.props.get(prop, 0) + count):
                return False
            a.props[prop] = a.props.get(prop, 0) + count
            return True

    def take_props(self, uid, prop, count):
        """NO_SUCH_PROP, NOT_ENOUGH_PROPS or OK (the props are gone)."""
        with self.lock:
            a = self.by_uid.get(uid)
            held = a.props.get(prop, 0) if a else 0
            if held <= 0:
                return NO_SUCH_PROP
            if count <= 0 or count > held:
                return NOT_ENOUGH_PROPS
            if held == count:
                del a.props[prop]
            else:
                a.props[prop] = held - count
            return OK

    def buy(self, uid, goods, count):
        """`goods` is the catalogue entry (dict with pricetype, price, propid) or None.
        The player pays count x price in gold (pricetype 1) or gold bars (2)."""
        with self.lock:
            a = self.by_uid.get(uid)
            if a is None:
                return UNKNOWN_ACCOUNT
            if goods is None:
                return NO_SUCH_GOODS
            if count <= 0 or goods["price"] < 0:
                return NOT_ALLOWED
            purse = GOLD if goods["pricetype"] == 1 else BARS
            cost = count * goods["price"]
            if cost > a.values[purse]:
                return NOT_ENOUGH_MONEY
            if not _fits(a.props.get(goods["propid"], 0) + count):
                return OVER_LIMIT
            a.values[purse] -= cost
            a.props[goods["propid"]] = a.props.get(goods["propid"], 0) + count
            return OK

    def sell(self, uid, prop, count):
        """Turns `count` of a sellable prop into gold; (code, gold received)."""
        with self.lock:
            a = self.by_uid.get(uid)
            if a is None or prop not in SALE_VALUES:
                return NO_SUCH_PROP, 0
            gold = count * SALE_VALUES[prop]
            if count > 0 and not _fits(a.values[GOLD] + gold):
                return OVER_LIMIT, 0
            code = self.take_props(uid, prop, count)
            if code == OK:
                a.values[GOLD] += gold
            return code, (gold if code == OK else 0)

    def give(self, uid, target_uid, prop, count):
        with self.lock:
            target = self.by_uid.get(target_uid)
            if target is None or target_uid == uid:
                return UNKNOWN_ACCOUNT
            if not _fits(target.props.get(prop, 0) + max(count, 0)):
                return OVER_LIMIT
            code = self.take_props(uid, prop, count)
            if code == OK:
                target.props[prop] = target.props.get(prop, 0) + count
            return code

    def tickets_to_gold(self, uid, gold, rates):
        """Exchanges tickets for `gold` at the rate of `rates` (gold -> tickets);
        (result, tickets spent): result 0 done, 1 too few tickets, 2 no such rate."""
        with self.lock:
            a = self.by_uid.get(uid)
            tickets = rates.get(gold)
            if a is None or tickets is None:
                return 2, 0
            if a.values[TICKETS] < tickets:
                return 1, tickets
            if not _fits(a.values[GOLD] + gold):
                return 2, 0
            a.values[TICKETS] -= tickets
            a.values[GOLD] += gold
            return 0, tickets

    # -- mails ----------------------------------------------------------------------------
    def add_mail(self, uid, sender, title, body, attachments=b"", sent=None):
        """The new mail's record, or None for an unknown account."""
        with self.lock:
            a = self.by_uid.get(uid)
            if a is None:
                return None
            mail = {"id": a.next_mail, "sender": sender, "title": title, "body": body,
                    "attachments": attachments, "read": False, "taken": False,
                    "delivered": False, "time": int(self.clock() if sent is None else sent)}
            a.next_mail += 1
            a.mails.append(mail)
            return mail

    def undelivered_mails(self, uid):
        """Copies of the mails a signing-in lobby of the account lacks, which count as
        delivered from now on: those no lobby of the account has received yet, and those
        whose attachments are still to be taken. A lobby keeps every mail it received in a
        store of its own, without attachments; whatever the player deletes from it stays
        deleted, unless the centre still holds attachments for him."""
        with self.lock:
            a = self.by_uid.get(uid)
            if a is None:
                return []
            due = [m for m in a.mails if not m["delivered"] or
                   (attachment_parts(m["attachments"]) and not m["taken"])]
            for m in due:
                m["delivered"] = True
            return [dict(m) for m in due]

    def mark_delivered(self, uid, mail_id):
        """A lobby of the account has received the mail."""
        with self.lock:
            a = self.by_uid.get(uid)
            for m in a.mails if a else []:
                if m["id"] == mail_id:
                    m["delivered"] = True

    def mark_read(self, uid, mail_id):
        """The account has opened the mail: later logins send it as read. False when the
        account has no such mail."""
        with self.lock:
            a = self.by_uid.get(uid)
            mail = next((m for m in a.mails if m["id"] == mail_id), None) if a else None
            if mail is None:
                return False
            mail["read"] = True
            return True

    def take_attachments(self, uid, mail_id):
        """(code, [(prop, count)]): the mail's attachments go into the bag once."""
        with self.lock:
            a = self.by_uid.get(uid)
            mail = next((m for m in a.mails if m["id"] == mail_id), None) if a else None
            if mail is None:
                return NO_MAIL, []
            parts = attachment_parts(mail["attachments"])
            if not parts:
                return NO_ATTACHMENT, []
            if mail["taken"]:
                return MAIL_TAKEN, []
            # A mail whose attachments were taken has been opened: the lobby shows it read.
            mail["taken"] = True
            mail["read"] = True
            for prop, count in parts:
                a.props[prop] = min(a.props.get(prop, 0) + count, INT32_MAX)
            return OK, parts


def attachment_parts(text):
    """(prop, count) of every "<n>:<prop>:<count>" part of an attachment text; parts of
    another form, or with a count not above 0, are skipped."""
    out = []
    for part in text.split(b","):
        fields = part.split(b":")
        if len(fields) == 3 and all(re.fullmatch(rb"-?\d{1,9}", f) for f in fields):
            prop, count = int(fields[1]), int(fields[2])
            if count > 0:
                out.append((prop, count))
    return out
