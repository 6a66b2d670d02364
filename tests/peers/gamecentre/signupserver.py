"""The test centre's sign-up server: instances of the game list's matches, sign-up and quit,
and the start that sends the signed-up players into the match room of the game server
(Python 3 standard library only).

Every match item of the game list (matchinfoNN: itemid, playernum) has one instance open
for sign-up at a time, with its own room id (item id x 10 + a serial from 1). An instance
starts `delay` seconds after it opened (the centre's --match-delay, 180 by default), or at
once on the centre's "match start" command. At the start a signed-up player gets
MSGSSJOINMS and enters the match room; with nobody signed up the instance is withdrawn.
After its round (gameserver.py plays it) every signed-up player gets MSGSSAWARD {room id,
texts: rank, champion, reward; values: rank, gold, the round's gain}, the winner 1000 gold
(MSGPLAYERVALUE from the lobby server); the instance is over and a new one opens.

  MSGSSGETMATCHLIST (12002)  MSGSSMATCHLIST: the instances of the asked item ids, the room
                             ids the player signed up for and the request's first value as
                             the listing flag       "MATCHLIST <user id> <count>"
  MSGSSMATCHIO (12040)       value 1 signs up, 0 quits: MSGSSRESMATCHIO {0, room id,
                             value, code, 0, 0}; a change tells every signed-in lobby the
                             instance's status with its new count (MSGSSMATCHSTATUS), then
                             the sign-up number (MSGSSSIGNUPNUMBER)
                                              "MATCHIO <user id> <room id> <value> <code>"
  MSGNETTYPE (12)            noted, no answer
Statuses (MSGSSMATCHSTATUS to every signed-in lobby): 1 sign-up open, 2 started, 3 over,
4 withdrawn. Event lines: "MATCHOPEN <item> <room>", "MATCHSTART <room> <players>",
"MATCHOVER <room> <winner user id>", "MATCHGONE <room>".
Status entry on the wire: item id, room id, int16 status, sign-up number, the count shown,
seconds left, start time, show mask (0x0F: every status shown).
"""

import re
import threading
import time

if __package__ in (None, ""):
    from gamecentre import audience, ledger  # noqa: E402
else:
    from . import audience, ledger

MSGRESULT = 10
MSGNETTYPE = 12
MSGSSGETMATCHLIST = 12002
MSGSSMATCHSTATUS = 12010
MSGSSMATCHLIST = 12020
MSGSSSIGNUPNUMBER = 12035
MSGSSMATCHIO = 12040
MSGSSRESMATCHIO = 12041
MSGSSJOINMS = 12050
MSGSSAWARD = 12060

OPEN, STARTED, OVER, WITHDRAWN = 1, 2, 3, 4
SHOW_ALL = 0x0F
SIGNED_ALREADY = 112101
SIGNUP_PREPARING = 112102
SIGNUP_OVER = 112103
QUIT_REFUSED = 112110
NOT_SIGNED = 112111
NO_MATCH = 113005
DEFAULT_DELAY = 180.0
AWARD_GOLD = 1000  # the winner's, into the gold he carries


def read_matches(gamelist_text):
    """{item id: (name, players a table)} of the game list's match items."""
    out = {}
    for block in re.findall(r"matchinfo\d+\s*=\s*\{(.*?)\}", gamelist_text, re.S):
        ints = dict(re.findall(r"(\w+)\s*=\s*(-?\d+)\s*,", block))
        name = re.search(r'roomname\s*=\s*"([^"]*)"', block)
        out[int(ints["itemid"])] = (name.group(1) if name else "", int(ints.get("playernum", 3)))
    return out


class Instance:
    def __init__(self, item, room_id, seats, opened, delay):
        self.item, self.room_id, self.seats = item, room_id, seats
        self.status = OPEN
        self.players = []  # user ids in sign-up order
        self.start_time = int(opened + delay)

    def entry(self, now):
        n = len(self.players)
        return {"field0": self.item, "field1": self.room_id, "field2": self.status,
                "field4": n, "field3": n, "field5": max(0, self.start_time - int(now)),
                "field6": self.start_time, "field7": SHOW_ALL}


class SignUpServer:
    """The matches; every method runs under `lock`. `start_match(instance)` and the
    clock (`after(seconds, action)`) are the game server's."""

    def __init__(self, centre, items, clock, delay=DEFAULT_DELAY, now=time.time):
        self.centre = centre
        self.items = items
        self.clock = clock
        self.delay = delay
        self.now = now
        self.lock = threading.RLock()
        self.audience = audience.Audience()  # the signed-in sign-up links
        self.instances = {}  # room id -> Instance
        self.serial = {}  # item id -> last serial
        self.start_match = lambda instance: None
        for item in sorted(items):
            self.open(item)

    # -- links ----------------------------------------------------------------------------
    send = staticmethod(audience.send)

    def tell_all(self, msg_id, value):
        self.audience.tell_all(msg_id, value)

    def tell_user(self, uid, msg_id, value):
        self.audience.tell_user(uid, msg_id, value)

    def signed_in(self, link, uid):
        link.uid = uid
        self.audience.add(uid, link)

    def closed(self, link):
        self.audience.remove(link)

    # -- the instances --------------------------------------------------------------------
    def open(self, item):
        serial = self.serial.get(item, 0) + 1
        self.serial[item] = serial
        instance = Instance(item, item * 10 + serial, self.items[item][1], self.now(), self.delay)
        self.instances[instance.room_id] = instance
        self.tell_all(MSGSSMATCHSTATUS, self.status_value([instance]))
        self.clock.after(self.delay, lambda: self.start(instance))
        self.centre.emit("MATCHOPEN %d %d" % (item, instance.room_id))
        return instance

    def status_value(self, instances):
        return {"count": len(instances), "entries": [i.entry(self.now()) for i in instances]}

    def set_status(self, instance, status):
        instance.status = status
        self.tell_all(MSGSSMATCHSTATUS, self.status_value([instance]))
        if status == WITHDRAWN:
            self.instances.pop(instance.room_id, None)

    def start(self, instance=None):
        """Starts the instance (the open one of the first item when None); False when
        there is none to start."""
        with self.lock:
            if instance is None:
                instance = next((i for i in sorted(self.instances.values(),
                                                   key=lambda i: i.room_id)
                                 if i.status == OPEN), None)
            if instance is None or instance.status != OPEN:
                return False
            self.centre.emit("MATCHSTART %d %d" % (instance.room_id, len(instance.players)))
            if not instance.players:
                self.set_status(instance, WITHDRAWN)
                self.centre.emit("MATCHGONE %d" % instance.room_id)
                self.open(instance.item)
                return True
            instance.start_time = int(self.now())
            self.set_status(instance, STARTED)
            self.start_match(instance)
            for uid in instance.players:
                self.tell_user(uid, MSGSSJOINMS, {"value": instance.room_id})
            return True

    def over(self, room_id, ranking):
        """The match room's round ended; `ranking` lists (user id, nickname, gain) from
        the winner down. Each signed-up player gets his award; a new instance opens."""
        with self.lock:
            instance = self.instances.get(room_id)
            if instance is None or instance.status != STARTED:
                return
            for rank, (uid, nickname, gain) in enumerate(ranking, 1):
                if uid not in instance.players:
                    continue
                gold = AWARD_GOLD if rank == 1 else 0
                if gold and self.centre.ledger.add_value(uid, ledger.GOLD, gold):
                    self.centre.lobby.send_values(uid)
                texts = [("第%d名" % rank).encode("gbk"),
                         ("冠军：%s" % ranking[0][1].decode("gbk", "replace")).encode("gbk"),
                         ("奖励：%d金币" % gold).encode("gbk")]
                self.tell_user(uid, MSGSSAWARD, {"roomId": room_id, "award": {
                    "count": len(texts), "text": texts, "value": [rank, gold, gain]}})
            self.set_status(instance, OVER)
            self.centre.emit("MATCHOVER %d %d" % (room_id, ranking[0][0] if ranking else 0))
            self.open(instance.item)
            # The finished instance leaves the lists a while later.
            self.clock.after(self.delay, lambda: self.withdraw(instance))

    def withdraw(self, instance):
        with self.lock:
            if instance.status == OVER:
                self.set_status(instance, WITHDRAWN)
                self.centre.emit("MATCHGONE %d" % instance.room_id)

    # -- answers --------------------------------------------------------------------------
    def match_list(self, link, value):
        uid = getattr(link, "uid", None)
        if uid is None:
            return
        with self.lock:
            wanted = set(value["ids"])
            shown = [i for i in sorted(self.instances.values(), key=lambda i: i.room_id)
                     if i.item in wanted][:50]
            mine = [i.room_id for i in self.instances.values() if uid in i.players][:50]
            self.send(link, MSGSSMATCHLIST, {
                "value": 0, "status": self.status_value(shown), "idCount": len(mine),
                "ids": mine, "value1": value["value1"], "value2": 0})
        self.centre.emit("MATCHLIST %d %d" % (uid, len(shown)))

    def match_io(self, link, value):
        uid = getattr(link, "uid", None)
        if uid is None:
            return
        room_id, sign_up = value["roomId"], value["value"] != 0
        with self.lock:
            instance = self.instances.get(room_id)
            if instance is None or instance.item != value["matchItemId"]:
                code = NO_MATCH
            elif sign_up:
                code = (SIGNED_ALREADY if uid in instance.players else
                        SIGNUP_PREPARING if instance.status == 0 else
                        SIGNUP_OVER if instance.status != OPEN else 0)
                if code == 0:
                    instance.players.append(uid)
            else:
                code = (NOT_SIGNED if uid not in instance.players else
                        QUIT_REFUSED if instance.status != OPEN else 0)
                if code == 0:
                    instance.players.remove(uid)
            self.send(link, MSGSSRESMATCHIO, {"value": [0, room_id, value["value"], code, 0, 0]})
            if code == 0:
                # The lists and the sign-up card show the count of the status entry; the
                # sign-up number alone leaves it as it was.
                self.tell_all(MSGSSMATCHSTATUS, self.status_value([instance]))
                self.tell_all(MSGSSSIGNUPNUMBER, {"count": 1, "entries": [
                    {"value": [instance.item, room_id, len(instance.players)]}]})
        self.centre.emit("MATCHIO %d %d %d %d" % (uid, room_id, value["value"], code))

    def net_type(self, link, value):
        self.centre.emit("NETTYPE %d %d" % (getattr(link, "uid", -1), value["netType"]))


def answers(server):
    return {
        MSGSSGETMATCHLIST: server.match_list,
        MSGSSMATCHIO: server.match_io,
        MSGNETTYPE: server.net_type,
    }
