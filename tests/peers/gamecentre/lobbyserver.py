"""The test centre's lobby server: the player's data after the lobby login and the answers to
the lobby's requests, kept in the centre's ledger (ledger.py). Python 3 standard library
only. Every answer is built from the record tables of records.py.

  MSGREFRESHINFO (20)        MSGPLAYERVALUE with the account's values
                                              "REFRESH <user id>"
  MSGMARKMAIL (26)           2 marks read (no answer); 3 takes the attachments: MSGRESULT
                             (value 1 the mail id) and MSGREFRESHPLAYERITEM action 0 per prop;
                             later logins send the mail read, and without the attachments
                             once taken
                                              "MAIL <user id> <operation> <mail id> <code>"
  MSGMODIFYPASSWORD (40)     kind 0 the login password, 1 the safe password: MSGRESULT
                             (value 1 the kind, text the new digest on success)
                                              "PASSWORD <user id> <kind> <code>"
  MSGRESETSAFEPSD (41), MSGVERIFYCODE (80), MSGLSGETVERIFYCODE (11140)
                             the safe-password reset: a code is asked for (11140: MSGRESULT
                             with the channel and the address; the code arrives as a mail,
                             as a real server's text message would), checked (80) and spent
                             on the new safe password (41: text 1 the new digest, text 2,
                             when not empty, its repetition)
                    "VERIFYCODE <user id> <channel>", "VERIFIED <user id> <code>",
                    "SAFERESET <user id> <code>"
  MSGBANKINOUT (42)          deposit (kind 0) or withdrawal (kind 1, safe password): MSGRESULT
                             (value 1 the kind, value 2 the amount), then MSGPLAYERVALUE
                                              "BANK <user id> <kind> <amount> <code>"
  MSGCHAT (70)               kind 1 (lobby chat) to every signed-in lobby; kind 3 (horn)
                             costs a horn (prop 22: MSGREFRESHPLAYERITEM action 1 to the
                             sender) and goes to every signed-in lobby
                                              "LOBBYCHAT <user id> <kind> <code>"
  MSGPLAYERITEMACT (100)     action 1 use (the sellable props 1200-1202, 1206 turn into gold),
                             action 2 give to {value 2, value 3}: MSGREFRESHPLAYERITEM to
                             both players; refusals answer MSGRESULT
                                              "PROP <user id> <prop> <action> <count> <code>"
  MSGBUYITEM (110)           the shop's goods (config.lua) bought with gold or gold bars:
                             MSGRESULT (value 1 goods id, value 2 = 2, in the bag), then
                             MSGREFRESHPLAYERITEM action 0 and MSGPLAYERVALUE
                                              "BUY <user id> <goods> <count> <code>"
  MSGTASKACT (120)           0 accept, 1 timed out, 2 claim the reward (mailed; the task
                             goes from 4 to 2): MSGRESULT (value 1 task id, value 2 action)
                             and MSGPLAYERTASKINFO
                                              "TASK <user id> <task> <action> <code>"
  MSG125 (125)               noted, no answer
  MSGLSMODIFYINFO (11020)    nickname, head (the value) and sex (the flag character):
                             MSGRESULT (value 1 head, value 2 sex, text the nickname) and
                             MSGPLAYERBASEINFO    "PROFILE <user id> <code>"
  MSGLSBINDMACHINE (11030)   lock (1) or unlock (0) the account: MSGRESULT (value 1 the flag)
  MSGBANKTRANSFER (11053)    step 0 checks and names the receiver, step 1 moves the gold:
                             MSGRESBANKTRANSFER; step 1 also MSGPLAYERVALUE to both players
                                              "TRANSFER <user id> <step> <to> <amount> <code>"
  MSGLSSINGUP (11091)        the low-income allowance: MSGRESULT
  MSGLSOPENGIFTBAG (11093)   the day's gift: MSGRESULT (500 gold the first time, else 111070)
  MSGLSCDKEY (11120)         every card code is unknown: MSGRESULT 111062
  MSGLSBIGWHEEL (11130)      a spin costs a lucky ticket (prop 200): MSGRESULT (value 1 the
                             award id of wheel.lua), MSGREFRESHPLAYERITEM action 1, and the
                             win as MSGLSROULETTETEXT to every signed-in lobby
                                              "WHEEL <user id> <award> <code>"
  MSGLSTICKETTOGOLD (11131)  MSGLSRETICKET at the rates 80000/290000/400000 gold for
                             1,000,000/3,000,000/3,990,000 tickets
  MSGLSGIVEPROP (11150)      names the receiver: MSGLSREGETNICKNAME (result 1: no such id)
  MSGLSGETROULETTETEXT (11162)  MSGLSROULETTETEXTLIST, the last five wins
  MSGLSQUERYTREASURELOG (11200)  MSGLSRESQUERYTREASURELOG with no entries
  MSGGMOPERATE (15), MSGGMQUERYPLAYERINFO (11210), MSGGMQUERYBALANCESCORE (11220),
  MSGGMMODIFYBALANCESCORE (11222)
                             only for an administrator (rights not 0): MSGRESULT,
                             MSGGMRESPLAYERINFO, MSGGMRESPLAYERBALANCESCORE (the players of
                             the room; none when the record's area id is not the centre's),
                             MSGGMRESMODFIYBALANCESCORE; anybody else gets
                             MSGRESULT 100043 or a refusal result
                                              "GM <user id> <request> <code>"

A request whose area id and user id are not the link's own signed-in player is refused
(the lobby server trusts no identity a request names): "ERROR lobby <id> of user <n>".
"""

import random
import re
import threading
import time

if __package__ in (None, ""):
    from gamecentre import audience, ledger  # noqa: E402
else:
    from . import audience, ledger

MSGRESULT = 10
MSGPLAYERBASEINFO = 21
MSGPLAYERVALUE = 22
MSGPLAYERITEMINFO = 24
MSGPLAYERMAILINFO = 25
MSGMARKMAIL = 26
MSGPLAYERTASKINFO = 27
MSGPLAYERRIGHTINFO = 28
MSGMODIFYPASSWORD = 40
MSGRESETSAFEPSD = 41
MSGBANKINOUT = 42
MSGONLINE = 50
MSGCHAT = 70
MSGVERIFYCODE = 80
MSGPLAYERITEMACT = 100
MSGREFRESHPLAYERITEM = 101
MSGBUYITEM = 110
MSGTASKACT = 120
MSG125 = 125
MSGGMOPERATE = 15
MSGREFRESHINFO = 20
MSGLSMODIFYINFO = 11020
MSGLSBINDMACHINE = 11030
MSGBANKTRANSFERCFG = 11052
MSGBANKTRANSFER = 11053
MSGRESBANKTRANSFER = 11054
MSGPLAYERITEMCFG = 11055
MSGLSSINGUPCFG = 11090
MSGLSSINGUP = 11091
MSGLSDAYFIRSTLOGIN = 11092
MSGLSOPENGIFTBAG = 11093
MSGLSCDKEY = 11120
MSGLSBIGWHEEL = 11130
MSGLSTICKETTOGOLD = 11131
MSGLSRETICKET = 11132
MSGLSGETVERIFYCODE = 11140
MSGLSGIVEPROP = 11150
MSGLSREGETNICKNAME = 11151
MSGLSROULETTETEXT = 11161
MSGLSGETROULETTETEXT = 11162
MSGLSROULETTETEXTLIST = 11163
MSGLSQUERYTREASURELOG = 11200
MSGLSRESQUERYTREASURELOG = 11201
MSGGMQUERYPLAYERINFO = 11210
MSGGMRESPLAYERINFO = 11211
MSGGMQUERYBALANCESCORE = 11220
MSGGMRESPLAYERBALANCESCORE = 11221
MSGGMMODIFYBALANCESCORE = 11222
MSGGMRESMODFIYBALANCESCORE = 11223

GIFT_GOLD = 500
RESULT_GIFT_TAKEN = 111070
RESULT_ALLOWANCE_COUNT = 111050
RESULT_ALLOWANCE_GOLD = 111052
RESULT_BIND = 111011
RESULT_CARD_UNKNOWN = 111062
RESULT_WHEEL_CLOSED = 111081
ALLOWANCE = {"threshold": 2000, "count": 3}
ALLOWANCE_GOLD = 1000
# Transfer settings: the least bank gold to keep, the most and the least one transfer may
# move, two values the lobby only shows, the rate flag and the rate.
BANK_TRANSFER_CFG = {"value": [1, 100000, 0, 0, 100000], "value5": 1, "value6": 2}
TRANSFER_LIMITS = (1, 100000, 1)  # keep, most, least (the least amount is at least 1)
TICKET_RATES = {80000: 1000000, 290000: 3000000, 400000: 3990000}
# The item settings: a lobby reads none of the three values, the message alone gives the
# bank its log tab; the first is 0, so that a lobby that took it for a switch shows no log.
ITEM_CFG = [0, 0, 0]
PROP_ACT_USE, PROP_ACT_GIVE = 1, 2
ITEM_RECEIVED, ITEM_USED, ITEM_GIVEN = 0, 1, 2
CHAT_LOBBY, CHAT_HORN = 1, 3
TASK_ACCEPT, TASK_TIMEOUT, TASK_CLAIM = 0, 1, 2
# A task waits to be taken (0), is taken (1), is done with its reward waiting (4), and
# once the reward is claimed is finished (2), where it stays.
TASK_WAIT, TASK_GOT, TASK_FINISHED, TASK_DONE = 0, 1, 2, 4
MAIL_READ, MAIL_TAKE = 2, 3
PLACE_BAG = 2
DAY = 86400
UTC8 = 8 * 3600
WINNERS_KEPT = 5
ADDRESSES = {1024: "%s@example.com", 512: "138%08d"}

# The sample mails every account finds: (sender, title, body,
# attachments as "<n>:<prop id>:<count>" parts joined by ",").
WELCOME_MAILS = (
    ("系统", "欢迎来到游戏中心",
     "<p>欢迎！打开“比大小”的“新手场”，在 1 号桌的空位坐下，点“准备”，"
     "就能和两位演示玩家玩一局：牌大的赢。</p>", ""),
    ("客服", "新手礼包", "<p>送您 10 个喇叭，请在附件中领取。</p>", "1:22:10"),
)
MAIL_SEND_TIME = 1704067200  # 2024-01-01 00:00 UTC


def result_value(request, code, value1=0, value2=0, value3=0, text=b""):
    return {"request": request, "code": code, "value1": value1, "value2": value2,
            "value3": value3, "text": text}


def read_catalogue(text, prefix):
    """{id: fields} of the "<prefix>NNN = { ... }" tables of a Lua catalogue."""
    out = {}
    for block in re.findall(r"%s\d+\s*=\s*\{(.*?)\}" % prefix, text, re.S):
        fields = {}
        for key, number, string in re.findall(r'(\w+)\s*=\s*(?:(-?\d+)|"([^"]*)")', block):
            fields[key] = int(number) if number else string
        if "id" in fields:
            out[fields["id"]] = fields
    return out


def task_rewards(text):
    """The attachment text of a task's rewards "<prop>,<count>'<prop>,<count>..."."""
    parts = []
    for n, pair in enumerate(p for p in text.split("'") if p):
        prop, _, count = pair.partition(",")
        if prop.strip().isdigit() and count.strip().isdigit():
            parts.append("%d:%s:%s" % (n + 1, prop.strip(), count.strip()))
    return ",".join(parts).encode("ascii")


def end_of_day(now):
    """The next midnight in China Standard Time, seconds since 1970: the server's day runs
    at UTC+8 wherever the machine stands (its pages, unlike its days, show times in the
    machine's local time, as the lobby beside it shows receipts and mails)."""
    return int((now + UTC8) // DAY * DAY + DAY - UTC8)


class LobbyServer:
    """Answers of the lobby server; `centre` gives sessions, emit and the ledger."""

    def __init__(self, centre, goods, tasks, awards, clock=time.time, rng=None):
        self.centre = centre
        self.ledger = centre.ledger
        self.goods = goods
        self.tasks = tasks
        self.awards = awards
        self.clock = clock
        self.random = rng or random.Random()
        self.lock = threading.Lock()
        self.audience = audience.Audience()  # the signed-in lobby links
        self.logged_in = set()  # user ids whose day began (first lobby login)
        self.gifts_taken = set()
        self.allowance = {}  # user id -> claims made
        self.bank_log = True  # "banklog on|off": whether the item settings are sent
        self.winners = []  # RouletteText values, newest last
        self.room_players = lambda room_id: []  # the game server's, for the console
        for uid in sorted(self.ledger.by_uid):
            self.welcome(uid)

    def welcome(self, uid):
        """The sample mails every account finds."""
        for sender, title, body, attachments in WELCOME_MAILS:
            self.ledger.add_mail(uid, sender.encode("gbk"), title.encode("gbk"),
                                 body.encode("gbk"), attachments.encode("ascii"),
                                 sent=MAIL_SEND_TIME)

    # -- links ------------------------------------------------------------------------------
    send = staticmethod(audience.send)

    def tell_user(self, uid, msg_id, value):
        self.audience.tell_user(uid, msg_id, value)

    def tell_all(self, msg_id, value):
        self.audience.tell_all(msg_id, value)

    def closed(self, link):
        self.audience.remove(link)

    def own(self, link, value, msg_id, area="areaId", user="userId", uid=None):
        """The link's player, when the request names him; else None (reported). A game
        link passes the player it entered as `uid`."""
        uid = getattr(link, "uid", None) if uid is None else uid
        if uid is None or value[user] != uid or value[area] != self.centre.sessions.areaid:
            self.centre.emit("ERROR lobby %d of user %d" % (msg_id, value[user]))
            return None
        return self.ledger.get(uid)

    def key(self, uid):
        return {"areaId": self.centre.sessions.areaid, "userId": uid}

    # -- the player's data --------------------------------------------------------------
    def values(self, uid):
        a = self.ledger.get(uid)
        return dict(self.key(uid), values={"value": list(a.values)})

    def send_values(self, uid):
        """MSGPLAYERVALUE to every lobby link of the player."""
        self.tell_user(uid, MSGPLAYERVALUE, self.values(uid))

    def base_info(self, uid):
        a = self.ledger.get(uid)
        return dict(self.key(uid), info={"text": b"", "nickname": a.nickname, "sex": a.sex,
                                         "value": a.base_values()})

    def item_info(self, uid):
        a = self.ledger.get(uid)
        items = [{"value0": prop, "value1": count, "value2": 0, "value3": 0, "value4": 0,
                  "value5": 0} for prop, count in sorted(a.props.items())[:200]]
        return dict(self.key(uid), count=len(items), items=items)

    def task_info(self, uid):
        a = self.ledger.get(uid)
        end = end_of_day(self.clock())
        tasks = []
        for task_id in sorted(self.tasks)[:20]:
            state, progress = a.tasks.get(task_id, [TASK_WAIT, 0])[:2]
            tasks.append({"mask": 0x04, "task": [0, 0, task_id, 0, end, state, 0],
                          # flag 0x2: the fifth value is the progress
                          "progress": [0x2, 0, 0, 0, progress, 0, 0]})
        return {"count": len(tasks), "tasks": tasks}

    def mail_info(self, uid, mails):
        """One MSGPLAYERMAILINFO value for at most two mails, as the account left them: a
        mail it opened is read, one whose attachments it took has none left."""
        return dict(self.key(uid), count=len(mails), mails=[{
            "mailId": m["id"], "value": [0, 0, 0, 0], "sender": m["sender"],
            "readFlag": int(m["read"]), "sendTime": m["time"], "title": m["title"],
            "body": m["body"], "attachments": b"" if m["taken"] else m["attachments"]}
            for m in mails])

    def send_mails(self, uid, mails):
        for i in range(0, len(mails), 2):
            self.tell_user(uid, MSGPLAYERMAILINFO, self.mail_info(uid, mails[i:i + 2]))

    def mail(self, uid, sender, title, body, attachments=b""):
        """A new mail to the account, sent at once to its signed-in lobbies (else with its
        next login); False for an unknown account."""
        m = self.ledger.add_mail(uid, sender, title, body, attachments)
        if m is None:
            return False
        if self.audience.of(uid):
            self.ledger.mark_delivered(uid, m["id"])
        self.send_mails(uid, [m])
        return True

    def signed_in(self, link, uid):
        """The player's data after a successful lobby login, as a lobby server sends it
        before the lobby can be played in; MSGBANKTRANSFERCFG comes last."""
        link.uid = uid
        self.audience.add(uid, link)
        with self.lock:
            first = uid not in self.logged_in
            self.logged_in.add(uid)
        a = self.ledger.get(uid)
        self.centre.emit("VALUES %d %s" % (uid, " ".join(str(v) for v in a.values)))
        with self.lock:
            item_cfg = [(MSGPLAYERITEMCFG, {"value": list(ITEM_CFG)})] if self.bank_log else []
        for msg_id, value in [
                (MSGPLAYERBASEINFO, self.base_info(uid)),
                (MSGPLAYERVALUE, self.values(uid)),
                (MSGPLAYERRIGHTINFO, {"value": a.rights})] + item_cfg + [
                (MSGLSSINGUPCFG, dict(ALLOWANCE, count=ALLOWANCE["count"] - self.allowance.get(
                    uid, 0))),
                (MSGPLAYERITEMINFO, self.item_info(uid)),
                (MSGPLAYERTASKINFO, self.task_info(uid))]:
            self.send(link, msg_id, value)
        mails = self.ledger.undelivered_mails(uid)
        for i in range(0, len(mails), 2):
            self.send(link, MSGPLAYERMAILINFO, self.mail_info(uid, mails[i:i + 2]))
        self.send(link, MSGLSDAYFIRSTLOGIN, {"flag": int(first), "value": 0})
        self.send(link, MSGBANKTRANSFERCFG, BANK_TRANSFER_CFG)

    def item_event(self, actor, prop, action, count, target=None):
        """A MSGREFRESHPLAYERITEM value: actor and target are accounts."""
        target = target or actor
        return {"value": [self.centre.sessions.areaid, actor.uid, prop, action, count,
                          self.centre.sessions.areaid, target.uid],
                "text1": actor.nickname, "text2": target.nickname}

    # -- answers ------------------------------------------------------------------------
    def refresh(self, link, value):
        a = self.own(link, value, MSGREFRESHINFO)
        if a is not None:
            self.centre.emit("REFRESH %d" % a.uid)
            self.send(link, MSGPLAYERVALUE, self.values(a.uid))

    def mark_mail(self, link, value):
        a = self.own(link, value, MSGMARKMAIL)
        if a is None:
            return
        operation, mail = value["value"], value["mailId"]
        code = None
        if operation == MAIL_READ:
            self.ledger.mark_read(a.uid, mail)
        elif operation == MAIL_TAKE:
            code, parts = self.ledger.take_attachments(a.uid, mail)
            self.send(link, MSGRESULT, result_value(MSGMARKMAIL, code, mail))
            for prop, count in parts:
                self.tell_user(a.uid, MSGREFRESHPLAYERITEM,
                               self.item_event(a, prop, ITEM_RECEIVED, count))
        self.centre.emit("MAIL %d %d %d %s" % (a.uid, operation, mail,
                                                "-" if code is None else code))

    def modify_password(self, link, value):
        a = self.own(link, value, MSGMODIFYPASSWORD)
        if a is None:
            return
        kind = value["kind"]
        code = self.ledger.change_password(a.uid, kind, value["oldPassword"],
                                           value["newPassword"])
        # The session takes the new digest before the answer leaves: a link the player
        # opens on the answer logs in with it.
        if code == 0 and kind == 0:
            self.centre.sessions.new_digest(a.uid, value["newPassword"].decode("ascii"))
        self.send(link, MSGRESULT, result_value(
            MSGMODIFYPASSWORD, code, kind, text=value["newPassword"] if code == 0 else b""))
        if code == 0 and kind == 1:
            self.tell_user(a.uid, MSGPLAYERBASEINFO, self.base_info(a.uid))
        self.centre.emit("PASSWORD %d %d %d" % (a.uid, kind, code))

    def get_verify_code(self, link, value):
        uid = getattr(link, "uid", None)
        a = self.ledger.get(uid) if uid is not None else None
        channel = value["channel"]
        if a is None:
            return
        code_text = ("%06d" % self.random.randrange(10 ** 6)).encode("ascii")
        code = self.ledger.new_code(uid, channel, code_text)
        address = b""
        if code == 0:
            address = (ADDRESSES[channel] % (a.account.decode("gbk", "replace")
                                             if channel == 1024 else a.uid)).encode("gbk")
            self.mail(uid, "安全中心".encode("gbk"), "银行密码验证码".encode("gbk"),
                      ("<p>您的验证码是 %s，5 分钟内有效。</p>" % code_text.decode()).encode(
                          "gbk"))
            # The code itself is the player's, in his mail: the log names only the channel.
            self.centre.emit("VERIFYCODE %d %d" % (uid, channel))
        self.send(link, MSGRESULT, result_value(MSGLSGETVERIFYCODE, code, channel,
                                                text=address))

    def verify_code(self, link, value):
        uid = getattr(link, "uid", None)
        if uid is None:
            return
        code = self.ledger.verify_code(uid, value["code"])
        self.send(link, MSGRESULT, result_value(MSGVERIFYCODE, code))
        self.centre.emit("VERIFIED %d %d" % (uid, code))

    def reset_safe_password(self, link, value):
        uid = getattr(link, "uid", None)
        if uid is None:
            return
        code = self.ledger.reset_safe_password(uid, value["text1"], value["text2"])
        self.send(link, MSGRESULT, result_value(MSGRESETSAFEPSD, code))
        if code == 0:
            self.tell_user(uid, MSGPLAYERBASEINFO, self.base_info(uid))
        self.centre.emit("SAFERESET %d %d" % (uid, code))

    def bank_in_out(self, link, value, in_room_of=None):
        """Deposit or withdrawal; `in_room_of` the player of a game link that carried the
        request (withdrawal only)."""
        in_room = in_room_of is not None
        a = self.own(link, value, MSGBANKINOUT, uid=in_room_of)
        if a is None:
            return
        kind, amount = value["kind"], value["amount"]
        code = (ledger.NOT_ALLOWED if in_room and kind != 1 else
                self.ledger.bank(a.uid, kind, amount, value["password"]))
        self.send(link, MSGRESULT, result_value(MSGBANKINOUT, code, kind, amount))
        if code == 0:
            self.send_values(a.uid)
        self.centre.emit("BANK %d %d %d %d" % (a.uid, kind, amount, code))

    def transfer(self, link, value):
        entry = value
        step, area, uid, area2, to, amount = entry["value"]
        a = self.own(link, {"areaId": area, "userId": uid}, MSGBANKTRANSFER)
        if a is None:
            return
        safe = entry["password"].split(b"\0", 1)[0]
        target = self.ledger.get(to)
        if area2 != self.centre.sessions.areaid or step not in (0, 1):
            code = ledger.NOT_ALLOWED
        elif step == 0:
            code = self.ledger.check_transfer(uid, to, amount, safe, TRANSFER_LIMITS)
        else:
            code = self.ledger.transfer(uid, to, amount, safe, TRANSFER_LIMITS)
        number = b""
        if code == 0 and step == 1:
            number = ("%d%06d" % (int(self.clock()), self.random.randrange(10 ** 6))).encode()
        self.send(link, MSGRESBANKTRANSFER, {"value": code, "entry": {
            "value": [step, area, uid, area2, to, amount], "password": entry["password"],
            "nickname": target.nickname if target else b"", "text": number}})
        if code == 0 and step == 1:
            self.send_values(uid)
            self.send_values(to)
        self.centre.emit("TRANSFER %d %d %d %d %d" % (uid, step, to, amount, code))

    def lobby_chat(self, link, value):
        a = self.own(link, {"areaId": value["senderAreaId"], "userId": value["senderUserId"]},
                     MSGCHAT)
        if a is None:
            return
        kind = value["kind"]
        code = 0 if kind in (CHAT_LOBBY, CHAT_HORN) else ledger.NOT_ALLOWED
        if kind == CHAT_HORN:
            code = self.ledger.take_props(a.uid, ledger.HORN, 1)
            if code == 0:
                self.tell_user(a.uid, MSGREFRESHPLAYERITEM,
                               self.item_event(a, ledger.HORN, ITEM_USED, 1))
        if code == 0:
            # The sender is the signed-in player, whatever the record said.
            self.tell_all(MSGCHAT, dict(value, target=0, noticeRoomId=0,
                                        senderAreaId=self.centre.sessions.areaid,
                                        senderUserId=a.uid, senderNickname=a.nickname))
        self.centre.emit("LOBBYCHAT %d %d %d" % (a.uid, kind, code))

    def item_act(self, link, value):
        a = self.own(link, value, MSGPLAYERITEMACT)
        if a is None:
            return
        prop = value["propId"]
        count, action, to_area, to_uid = value["value"]
        if action == PROP_ACT_GIVE:
            target = self.ledger.get(to_uid) if to_area == self.centre.sessions.areaid else None
            code = (ledger.UNKNOWN_ACCOUNT if target is None else
                    self.ledger.give(a.uid, to_uid, prop, count))
            if code == 0:
                event = self.item_event(a, prop, ITEM_GIVEN, count, target)
                self.tell_user(a.uid, MSGREFRESHPLAYERITEM, event)
                self.tell_user(to_uid, MSGREFRESHPLAYERITEM, event)
        elif action == PROP_ACT_USE:
            # The bag asks for one with a count of 0.
            count = max(count, 1)
            if prop in ledger.SALE_VALUES:
                code, _ = self.ledger.sell(a.uid, prop, count)
            else:
                code = self.ledger.take_props(a.uid, prop, count)
            if code == 0:
                self.tell_user(a.uid, MSGREFRESHPLAYERITEM,
                               self.item_event(a, prop, ITEM_USED, count))
                self.send_values(a.uid)
        else:
            code = ledger.NOT_ALLOWED
        if code != 0:
            # A use or a gift succeeds with the item event only.
            self.send(link, MSGRESULT, result_value(MSGPLAYERITEMACT, code, prop))
        self.centre.emit("PROP %d %d %d %d %d" % (a.uid, prop, action, count, code))

    def buy(self, link, value):
        a = self.own(link, value, MSGBUYITEM)
        if a is None:
            return
        goods = self.goods.get(value["goodsId"])
        count = value["count"]
        code = self.ledger.buy(a.uid, goods, count)
        self.send(link, MSGRESULT, result_value(MSGBUYITEM, code, value["goodsId"],
                                                PLACE_BAG if code == 0 else 0))
        if code == 0:
            self.tell_user(a.uid, MSGREFRESHPLAYERITEM,
                           self.item_event(a, goods["propid"], ITEM_RECEIVED, count))
            self.send_values(a.uid)
        self.centre.emit("BUY %d %d %d %d" % (a.uid, value["goodsId"], count, code))

    def task_act(self, link, value):
        a = self.own(link, value, MSGTASKACT)
        if a is None:
            return
        task_id, action = value["taskId"], value["action"]
        task = self.tasks.get(task_id)
        with self.ledger.lock:
            state = a.tasks.setdefault(task_id, [TASK_WAIT, 0]) if task else None
            if task is None:
                code = ledger.NO_TASK
            elif action == TASK_ACCEPT:
                code = ledger.TASK_STATE if state[0] != TASK_WAIT else 0
                if code == 0:
                    state[0] = TASK_GOT
            elif action == TASK_TIMEOUT:
                code = 0
            elif action == TASK_CLAIM:
                code = (0 if state[0] == TASK_DONE else
                        ledger.NO_TASK_REWARD if state[0] == TASK_FINISHED else
                        ledger.TASK_STATE)
                if code == 0:
                    state[0] = TASK_FINISHED
            else:
                code = ledger.TASK_STATE
        self.send(link, MSGRESULT, result_value(MSGTASKACT, code, task_id, action))
        if code == 0 and action == TASK_CLAIM:
            self.mail(a.uid, "系统".encode("gbk"), ("任务奖励：%s" % task["name"]).encode("gbk"),
                      "<p>恭喜完成任务，请领取附件中的奖励。</p>".encode("gbk"),
                      task_rewards(task.get("rewards", "")))
        if code == 0:
            self.send(link, MSGPLAYERTASKINFO, self.task_info(a.uid))
        self.centre.emit("TASK %d %d %d %d" % (a.uid, task_id, action, code))

    def game_played(self, uid):
        """A round of a game ended for the player: accepted tasks count it."""
        a = self.ledger.get(uid)
        if a is None:
            return
        changed = False
        with self.ledger.lock:
            for task_id, task in self.tasks.items():
                state = a.tasks.get(task_id)
                if state and state[0] == TASK_GOT:
                    state[1] += 1
                    if state[1] >= task.get("total", 1):
                        state[0] = TASK_DONE
                    changed = True
        if changed:
            self.tell_user(uid, MSGPLAYERTASKINFO, self.task_info(uid))

    def notify_room(self, link, value):
        self.centre.emit("LOBBYROOM %d %d" % (value["userId"], value["roomId"]))

    def modify_info(self, link, value):
        a = self.own(link, value, MSGLSMODIFYINFO)
        if a is None:
            return
        # The flag is the sex character, the value (sent twice) the head picture.
        head, sex = value["value1"], value["flag"]
        code = (ledger.WRONG_PASSWORD if not ledger.same(a.digest, value["passwordHash"])
                else self.ledger.modify_info(a.uid, value["nickname"], head, sex))
        self.send(link, MSGRESULT, result_value(MSGLSMODIFYINFO, code, head, sex,
                                                text=value["nickname"]))
        if code == 0:
            self.send(link, MSGPLAYERBASEINFO, self.base_info(a.uid))
        self.centre.emit("PROFILE %d %d" % (a.uid, code))

    def bind_machine(self, link, value):
        a = self.own(link, value, MSGLSBINDMACHINE)
        if a is None:
            return
        flag = value["flag"]
        token_ok = self.centre.sessions.check(a.uid, value["token"]) == 0
        code = (0 if flag in (0, 1) and token_ok and ledger.same(a.digest, value["passwordHash"])
                else RESULT_BIND)
        if code == 0:
            with self.ledger.lock:
                a.locked = flag == 1
        self.send(link, MSGRESULT, result_value(MSGLSBINDMACHINE, code, flag))
        self.centre.emit("BIND %d %d %d" % (a.uid, flag, code))

    def allowance_claim(self, link, value):
        a = self.own(link, value, MSGLSSINGUP)
        if a is None:
            return
        with self.lock:
            made = self.allowance.get(a.uid, 0)
            if made >= ALLOWANCE["count"]:
                code, v1 = RESULT_ALLOWANCE_COUNT, ALLOWANCE["count"]
            elif a.values[ledger.GOLD] >= ALLOWANCE["threshold"]:
                code, v1 = RESULT_ALLOWANCE_GOLD, 0
            elif not self.ledger.add_value(a.uid, ledger.GOLD, ALLOWANCE_GOLD):
                code, v1 = ledger.DATA_ERROR, 0
            else:
                code, v1 = 0, ALLOWANCE_GOLD
                self.allowance[a.uid] = made + 1
        self.send(link, MSGRESULT, result_value(MSGLSSINGUP, code, v1, made + 1))
        if code == 0:
            self.send_values(a.uid)
        self.centre.emit("ALLOWANCE %d %d" % (a.uid, code))

    def open_gift_bag(self, link, value):
        a = self.own(link, value, MSGLSOPENGIFTBAG)
        if a is None:
            return
        with self.lock:
            taken = a.uid in self.gifts_taken
            self.gifts_taken.add(a.uid)
        code = RESULT_GIFT_TAKEN
        if not taken:
            code = 0 if self.ledger.add_value(a.uid, ledger.BANK, GIFT_GOLD) else ledger.DATA_ERROR
        self.send(link, MSGRESULT, result_value(MSGLSOPENGIFTBAG, code,
                                                GIFT_GOLD if code == 0 else 0))
        if code == 0:
            self.send_values(a.uid)
        self.centre.emit("GIFTBAG %d %d" % (a.uid, code))

    def card_code(self, link, value):
        a = self.own(link, value, MSGLSCDKEY)
        if a is not None:
            self.send(link, MSGRESULT, result_value(MSGLSCDKEY, RESULT_CARD_UNKNOWN))

    def spin_wheel(self, link, value):
        uid = getattr(link, "uid", None)
        a = self.ledger.get(uid) if uid is not None else None
        if a is None:
            return
        award = 0
        if not self.awards:
            code = RESULT_WHEEL_CLOSED
        else:
            code = self.ledger.take_props(uid, ledger.LUCKY_TICKET, 1)
            code = ledger.NOT_ENOUGH_PROPS if code == ledger.NO_SUCH_PROP else code
        if code == 0:
            award = self.random.choice(sorted(self.awards))
            prize = self.awards[award]
            self.ledger.add_value(uid, ledger.GOLD, prize.get("gold", 0))
        self.send(link, MSGRESULT, result_value(MSGLSBIGWHEEL, code, award))
        if code == 0:
            self.tell_user(uid, MSGREFRESHPLAYERITEM,
                           self.item_event(a, ledger.LUCKY_TICKET, ITEM_USED, 1))
            text = dict(self.key(uid), type=1, time=int(self.clock()), name=a.nickname,
                        prize=prize.get("name", "").encode("gbk")[:63])
            with self.lock:
                self.winners = (self.winners + [text])[-WINNERS_KEPT:]
            self.tell_all(MSGLSROULETTETEXT, text)
        self.centre.emit("WHEEL %d %d %d" % (uid, award, code))

    def roulette_texts(self, link, value):
        if self.own(link, value, MSGLSGETROULETTETEXT) is None:
            return
        with self.lock:
            texts = list(reversed(self.winners))
        self.send(link, MSGLSROULETTETEXTLIST, {"count": len(texts), "texts": texts})

    def tickets_to_gold(self, link, value):
        a = self.own(link, value, MSGLSTICKETTOGOLD)
        if a is None:
            return
        gold = value["count"]
        result, tickets = self.ledger.tickets_to_gold(a.uid, gold, TICKET_RATES)
        self.send(link, MSGLSRETICKET, {"value": [result, a.uid, 0, gold if result == 0 else 0,
                                                  tickets]})
        if result == 0:
            self.send_values(a.uid)
        self.centre.emit("TICKETS %d %d %d" % (a.uid, gold, result))

    def give_prop(self, link, value):
        area, uid = value["areaId"], value["userId"]
        a = self.own(link, value, MSGLSGIVEPROP)
        if a is None:
            return
        prop, count, to_area, to = value["values"]
        target = self.ledger.get(to) if to_area == area and to != uid else None
        self.send(link, MSGLSREGETNICKNAME, {
            "value": [0 if target else 1, area, uid, 0, prop, count, to_area, to],
            "nickname": target.nickname if target else b""})
        self.centre.emit("GIVEASK %d %d %d %d %d" % (uid, prop, count, to, 0 if target else 1))

    def treasure_log(self, link, value):
        if getattr(link, "uid", None) is not None:
            self.send(link, MSGLSRESQUERYTREASURELOG, {"name": b"", "count": 0, "entries": []})

    # -- administrators -------------------------------------------------------------------
    def administrator(self, link, msg_id):
        uid = getattr(link, "uid", None)
        a = self.ledger.get(uid) if uid is not None else None
        allowed = a is not None and a.rights != 0
        if not allowed:
            self.centre.emit("GM %d %d %d" % (-1 if uid is None else uid, msg_id,
                                              ledger.NOT_ALLOWED))
        return a if allowed else None

    def gm_operate(self, link, value):
        if self.administrator(link, MSGGMOPERATE) is None:
            self.send(link, MSGRESULT, result_value(MSGGMOPERATE, ledger.NOT_ALLOWED))
            return
        target = self.ledger.get(value["targetId"])
        code = 0 if target is not None else ledger.UNKNOWN_ACCOUNT
        # Value 1 echoes what was done (0 undo, 1 do, 2 add), value 2 to what (0 account
        # ban, 1 chat ban, 2 right, 3 membership).
        self.send(link, MSGRESULT, result_value(MSGGMOPERATE, code, value["kind"],
                                                value["subOperation"]))
        self.centre.emit("GM %d %d %d" % (link.uid, MSGGMOPERATE, code))

    def gm_player_info(self, link, value):
        if self.administrator(link, MSGGMQUERYPLAYERINFO) is None:
            result = ledger.NOT_ALLOWED
            target = None
        else:
            target = self.ledger.named(value["text1"]) or self.ledger.get(value["value"])
            result = 0 if target is not None else 1
        base = {"text": b"", "nickname": target.nickname if target else b"", "sex": ord("1"),
                "value": target.base_values() if target else [0] * 8}
        self.send(link, MSGGMRESPLAYERINFO, {
            "value": [result, self.centre.sessions.areaid, target.uid if target else 0],
            "base": base, "values": {"value": list(target.values) if target else [0] * 9},
            "extra": [0, 0, 0, 0], "text": b"", "flag": 0})

    def gm_balance_scores(self, link, value):
        if self.administrator(link, MSGGMQUERYBALANCESCORE) is None:
            return
        # The record: the room asked about, the administrator's area id, 0.
        room_id = value["targetId"]
        if value["areaId"] != self.centre.sessions.areaid:
            self.send(link, MSGGMRESPLAYERBALANCESCORE, {"count": 0, "entries": []})
            self.centre.emit("GM %d %d %d" % (link.uid, MSGGMQUERYBALANCESCORE,
                                              ledger.UNKNOWN_ACCOUNT))
            return
        entries = []
        for uid, nickname in self.room_players(room_id)[:75]:
            a = self.ledger.get(uid)
            score, seconds, rounds, extra = a.balance if a else (0, 0, 0, 0)
            entries.append({"value0": room_id, "value1": uid, "name": nickname[:23],
                            "extra": [score, extra, seconds, rounds]})
        self.send(link, MSGGMRESPLAYERBALANCESCORE, {"count": len(entries), "entries": entries})
        self.centre.emit("GM %d %d %d" % (link.uid, MSGGMQUERYBALANCESCORE, len(entries)))

    def gm_set_balance_score(self, link, value):
        # The record: the administrator's area id, the target, score, rounds, seconds.
        if self.administrator(link, MSGGMMODIFYBALANCESCORE) is None:
            self.send(link, MSGGMRESMODFIYBALANCESCORE,
                      {"value": [ledger.NOT_ALLOWED, 0, value["targetId"], 0, 0, 0]})
            return
        target = self.ledger.get(value["targetId"])
        code = 0 if target is not None and value["areaId"] == self.centre.sessions.areaid \
            else ledger.UNKNOWN_ACCOUNT
        extra, rounds, seconds = value["score"], value["rounds"], value["seconds"]
        if code == 0:
            with self.ledger.lock:
                target.balance = [target.balance[0], seconds, rounds, extra]
        self.send(link, MSGGMRESMODFIYBALANCESCORE,
                  {"value": [code, 0, value["targetId"], extra, seconds, rounds]})
        self.centre.emit("GM %d %d %d" % (link.uid, MSGGMMODIFYBALANCESCORE, code))


def answers(server):
    """The LinkHandler answers of the lobby server (the login itself is centre.py's)."""
    return {
        MSGREFRESHINFO: server.refresh,
        MSGMARKMAIL: server.mark_mail,
        MSGMODIFYPASSWORD: server.modify_password,
        MSGRESETSAFEPSD: server.reset_safe_password,
        MSGBANKINOUT: server.bank_in_out,
        MSGCHAT: server.lobby_chat,
        MSGVERIFYCODE: server.verify_code,
        MSGPLAYERITEMACT: server.item_act,
        MSGBUYITEM: server.buy,
        MSGTASKACT: server.task_act,
        MSG125: server.notify_room,
        MSGGMOPERATE: server.gm_operate,
        MSGLSMODIFYINFO: server.modify_info,
        MSGLSBINDMACHINE: server.bind_machine,
        MSGBANKTRANSFER: server.transfer,
        MSGLSSINGUP: server.allowance_claim,
        MSGLSOPENGIFTBAG: server.open_gift_bag,
        MSGLSCDKEY: server.card_code,
        MSGLSBIGWHEEL: server.spin_wheel,
        MSGLSTICKETTOGOLD: server.tickets_to_gold,
        MSGLSGETVERIFYCODE: server.get_verify_code,
        MSGLSGIVEPROP: server.give_prop,
        MSGLSGETROULETTETEXT: server.roulette_texts,
        MSGLSQUERYTREASURELOG: server.treasure_log,
        MSGGMQUERYPLAYERINFO: server.gm_player_info,
        MSGGMQUERYBALANCESCORE: server.gm_balance_scores,
        MSGGMMODIFYBALANCESCORE: server.gm_set_balance_score,
    }
