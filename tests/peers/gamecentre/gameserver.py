"""The test centre's game server: the rooms of the game list with their tables, a few demo
players sitting at them, and the answers a room needs (Python 3 standard library only).

  MSGGSCLIENTENTER (13010)  checked against the session the authentication handed out and
                            the rooms of the game list; answered with MSGRESULT
                            "GAMEENTER <user id> <room id> <code>"
  MSG13100 (13100)          the table rule, checked field by field
                            "RULE <user id> ok flags=.. watch=.. net=.. gold=.. score=..
                             invite=.. password=<text or ->" or "RULE <user id> bad <field>"
  MSGGSGETDATA (13020)      13060: the room's players in parts of at most 20;
                            13050: the room's tables       "GETDATA <user id> <value>"
  MSGPLAYERCHANGESEAT (13080) sit down or watch; refusals answer MSGRESULT for 13080
                            (113011 no such seat, 113012 seat taken, 113013 wrong password,
                            113030 nothing to watch); a success tells every player of the
                            room                           "SIT <user id> <table> <seat> <code>"
                            table -1, seat -1: the player stands up
                                                           "STAND <user id> <table> <seat>"
  MSGPLAYERACT (13110)      action 0 from the player himself: he leaves the room; every
                            player, he too, gets MSGPLAYERACT action 0
                                                           "GAMELEAVE <user id> <room id>"
  MSGTABLEOPER (13090)      operation 3 from a seated player: he is ready (samplegame.py)
  MSGGAMEMSG (13030)        a move of the sample game (samplegame.py)
  MSG13130 (13130)          the player's game has loaded  "GAMELOADED <user id> <room id>"
  MSGCHAT (70)              a player's chat line, told to the room (chat.py)
                                                           "CHAT <user id> <room id> <kind> <hex>"
  a closed link             the player leaves the room: MSGPLAYERACT action 0 to the others
                                                           "GAMELEAVE <user id> <room id>"

Every MSGPLAYERCHANGESEAT from a player of a room is first told as it came:
  "SEATASK <user id> <wanted table> <wanted seat> flag1=<n> flag2=<n>"

Demo players: at every table room, table 0 holds two players ready to play the sample
game (samplegame.py: one more player who gets ready makes a round start), table 1 a full
table at play, table 2 one player behind the password "demo1234" and table 5 a VIP. The
first player at an empty table whose rule carries a password locks the table with it. A
table password is compared byte for byte as it travels (GBK), at most 16 bytes.
"""

import hmac
import re
import threading

if __package__ in (None, ""):
    from gamecentre import chat, records, samplegame  # noqa: E402
else:
    from . import chat, records, samplegame

MSGRESULT = 10
MSGGSCLIENTENTER = 13010
MSGGSGETDATA = 13020
MSGTABLELIST = 13050
MSGPLAYERLIST = 13060
MSGPLAYERINFOROOM = 13070
MSGPLAYERCHANGESEAT = 13080
MSGTABLEOPER = 13090
MSG13100 = 13100
MSGPLAYERACT = 13110
MSG13130 = 13130

REASON_OK = 0
REASON_BAD_ROOM = 113005
REASON_NO_SEAT = 113011
REASON_SEAT_TAKEN = 113012
REASON_WRONG_PASSWORD = 113013
REASON_NO_WATCH = 113030

STATE_SEATED, STATE_READY, STATE_PLAYING = 1, 3, 4
OPERATION_READY = 3
DEMO_PASSWORD = b"demo1234"
PASSWORD_MIN, PASSWORD_MAX = 6, 16  # bytes
PLAYERS_PER_PART = 20
RULE_FLAGS = 0x08 | 0x10 | 0x20


def read_rooms(gamelist_text):
    """{room id: (table count, seats per table, room type, tally)} of the table rooms
    (types 1-3) of a game list."""
    rooms = {}
    for block in re.findall(r"roominfo\d+\s*=\s*\{(.*?)\}", gamelist_text, re.S):
        fields = dict(re.findall(r"(\w+)\s*=\s*(-?\d+)\s*,", block))
        kind = int(fields.get("roomtype", 0))
        if 1 <= kind <= 3:
            rooms[int(fields["roomid"])] = (min(int(fields.get("tablenum", 0)), 100),
                                            int(fields.get("playernum", 0)), kind,
                                            int(fields.get("tally", 0)))
    return rooms


class Player:
    def __init__(self, areaid, uid, nickname, vip=0, gold=20000, head=0):
        self.areaid, self.uid, self.nickname = areaid, uid, nickname
        self.vip, self.gold, self.head = vip, gold, head
        self.table, self.seat, self.state = -1, -1, 0
        self.rule = None
        self.link = None  # None for a demo player

    def record(self, room_id, game_id=1):
        info = [0] * 17
        info[6], info[7], info[8], info[9], info[10] = (self.state, game_id, room_id,
                                                        self.table, self.seat)
        return {"areaId": self.areaid, "userId": self.uid, "nickname": self.nickname,
                "sex": ord("1"), "value": [self.head, 0, self.vip, self.gold, 0], "kind": 0,
                "gameInfo": {"value": info},
                "rule": {"flags": 0, "option[0]": 0, "option[1]": 0, "option[2]": 0,
                         "limit": [0, 0, 0, 0], "password": b"", "extra": [0, 0, 0]}}


class Room:
    def __init__(self, room_id, tables, seats, kind, tally=0):
        self.id, self.kind, self.tally = room_id, kind, tally
        self.seats = [[None] * seats for _ in range(tables)]
        self.passwords = [b""] * tables
        self.players = {}  # uid -> Player

    def table_ok(self, table, seat=0):
        return 0 <= table < len(self.seats) and 0 <= seat < len(self.seats[table])

    def playing(self, table):
        return any(p is not None and p.state == STATE_PLAYING for p in self.seats[table])

    def seat(self, player, table, seat, state):
        player.table, player.seat, player.state = table, seat, state
        self.seats[table][seat] = player

    def unseat(self, player):
        table = player.table
        if self.table_ok(table, player.seat) and self.seats[table][player.seat] is player:
            self.seats[table][player.seat] = None
            if all(p is None for p in self.seats[table]):
                self.passwords[table] = b""
        player.table, player.seat, player.state = -1, -1, 0

    def add_demos(self, areaid, first_uid):
        uid = first_uid
        plan = [(0, 0, STATE_READY, 0), (0, 1, STATE_READY, 0), (2, 0, STATE_READY, 0),
                (5, 1, STATE_READY, 2)]
        plan += [(1, s, STATE_PLAYING, 0) for s in range(len(self.seats[0]) if self.seats else 0)]
        for table, seat, state, vip in plan:
            if not self.table_ok(table, seat):
                continue
            p = Player(areaid, uid, ("演示玩家%d" % (uid - first_uid + 1)).encode("gbk"),
                       vip=vip, head=uid % 12)
            self.players[uid] = p
            self.seat(p, table, seat, state)
            uid += 1
        if self.table_ok(2):
            self.passwords[2] = DEMO_PASSWORD


def password_matches(given, password):
    """The sit-down's password against the table's: the bytes as they are, at most the
    table password's bound, compared in constant time."""
    return len(given) <= PASSWORD_MAX and hmac.compare_digest(given, password)


def check_rule(value, link_uid, areaid):
    """The name of the first field of a MSG13100 that is out of place, or None."""
    rule = value["rule"]
    checks = [
        ("value", value["value"] == 0),
        ("areaId", value["areaId"] == areaid),
        ("userId", value["userId"] == link_uid),
        ("flags", rule["flags"] & ~RULE_FLAGS == 0),
        ("watch", rule["option[0]"] in (0, 1)),
        ("reserved", rule["option[1]"] == 0 and rule["option[2]"] == 0),
        ("invite", rule["limit"][3] in (0, 1)),
        # The password's bytes as they travel (GBK): Chinese passwords included.
        ("password", rule["password"] == b"" or
         PASSWORD_MIN <= len(rule["password"]) <= PASSWORD_MAX),
        ("extra", rule["extra"] == [0, 0, 0]),
    ]
    for name, good in checks:
        if not good:
            return name
    return None


class GameServer:
    """The rooms and their players; every method runs under the one lock."""

    def __init__(self, centre, gamelist_text):
        self.centre = centre
        self.lock = threading.Lock()
        self.rooms = {}
        first = 30001
        for room_id, (tables, seats, kind, tally) in sorted(read_rooms(gamelist_text).items()):
            room = Room(room_id, tables, seats, kind, tally)
            room.add_demos(centre.sessions.areaid, first)
            first += 100
            self.rooms[room_id] = room
        self.game = samplegame.SampleGame(self)

    # -- sending ------------------------------------------------------------------------
    def send(self, link, msg_id, value):
        body = records.encode_received(msg_id, value)
        try:
            with link.send_lock:
                link.send(msg_id, body)
        except OSError:
            pass  # the link is closing; its reader reports it

    def tell_room(self, room, msg_id, value):
        for p in list(room.players.values()):
            if p.link is not None:
                self.send(p.link, msg_id, value)

    def result(self, link, request, code):
        self.send(link, MSGRESULT, {"request": request, "code": code, "value1": 0,
                                    "value2": 0, "value3": 0, "text": b""})

    def seat_change(self, room, player, old_table, old_seat, watch=0):
        locked = 1 if room.table_ok(player.table) and room.passwords[player.table] else 0
        self.tell_room(room, MSGPLAYERCHANGESEAT, {
            "roomId": room.id, "areaId": player.areaid, "userId": player.uid,
            "table": old_table, "seat": old_seat, "tableLocked": 0,
            "wantedTable": player.table, "wantedSeat": player.seat, "flag1": locked,
            "password": b"", "value1": 0, "value2": 0, "flag2": watch, "flag3": 0})

    # -- answers (LinkHandler methods' bodies) ------------------------------------------
    def enter(self, link, value):
        code = self.centre.sessions.check(
            value["userId"], value["token"],
            digest_text=value["passwordHash"].decode("ascii", errors="replace"))
        room = self.rooms.get(value["roomId"])
        if code == REASON_OK and (room is None or value["areaId"] != self.centre.sessions.areaid):
            code = REASON_BAD_ROOM
        with self.lock:
            if code == REASON_OK:
                account = self.centre.sessions.by_user[value["userId"]][0]
                player = Player(value["areaId"], value["userId"], account[:20])
                player.link = link
                link.game = (room, player)
                room.players[player.uid] = player
                self.tell_room(room, MSGPLAYERINFOROOM,
                               {"roomId": room.id, "user": player.record(room.id)})
            self.result(link, MSGGSCLIENTENTER, code)
        self.centre.emit("GAMEENTER %d %d %d" % (value["userId"], value["roomId"], code))

    def entered(self, link):
        return getattr(link, "game", None)

    def table_rule(self, link, value):
        game = self.entered(link)
        uid = game[1].uid if game else -1
        bad = "session" if not game else check_rule(value, uid, self.centre.sessions.areaid)
        if bad:
            self.centre.emit("RULE %d bad %s" % (uid, bad))
            return
        rule = value["rule"]
        with self.lock:
            game[1].rule = rule
        self.centre.emit("RULE %d ok flags=%d watch=%d net=%d gold=%d score=%d invite=%d "
                         "password=%s" % (uid, rule["flags"], rule["option[0]"],
                                          rule["limit"][0], rule["limit"][1],
                                          rule["limit"][2], rule["limit"][3],
                                          rule["password"].decode("gbk", errors="replace") or
                                          "-"))

    def get_data(self, link, value):
        game = self.entered(link)
        if not game:
            return
        room = game[0]
        with self.lock:
            if value["value"] == MSGPLAYERLIST:
                players = [p.record(room.id) for p in room.players.values()]
                parts = max(1, (len(players) + PLAYERS_PER_PART - 1) // PLAYERS_PER_PART)
                for part in range(parts):
                    page = players[part * PLAYERS_PER_PART:(part + 1) * PLAYERS_PER_PART]
                    self.send(link, MSGPLAYERLIST, {"value": room.id, "part": part + 1,
                                                    "partCount": parts, "count": len(page),
                                                    "users": page})
            elif value["value"] == MSGTABLELIST:
                tables = []
                for i in range(len(room.seats)):
                    name = b"(100-500)" if i < len(room.seats) // 2 else b"(300-900)"
                    tables.append({"value0": i, "value1": 0, "flag": 1 if room.passwords[i] else 0,
                                   "text": name, "extra": [0, 0, 0, 1 + i % 3, 0]})
                self.send(link, MSGTABLELIST, {"roomId": room.id, "count": len(tables),
                                               "tables": tables})
        self.centre.emit("GETDATA %d %d" % (game[1].uid, value["value"]))

    def sit_down(self, link, value):
        game = self.entered(link)
        if not game or value["userId"] != game[1].uid:
            return
        self.centre.emit("SEATASK %d %d %d flag1=%d flag2=%d"
                         % (game[1].uid, value["wantedTable"], value["wantedSeat"],
                            value["flag1"], value["flag2"]))
        room, player = game
        table, seat, watch = value["wantedTable"], value["wantedSeat"], value["flag2"]
        if table == -1 and seat == -1:
            self.stand_up(room, player)
            return
        with self.lock:
            if not room.table_ok(table, seat):
                code = REASON_NO_SEAT
            elif room.passwords[table] and not password_matches(value["password"],
                                                                 room.passwords[table]):
                code = REASON_WRONG_PASSWORD
            elif watch and not room.playing(table):
                code = REASON_NO_WATCH
            elif not watch and room.seats[table][seat] is not None:
                code = REASON_SEAT_TAKEN
            else:
                code = REASON_OK
            if code != REASON_OK:
                self.result(link, MSGPLAYERCHANGESEAT, code)
            else:
                old_table, old_seat = player.table, player.seat
                self.game.leaving(room, player)
                room.unseat(player)
                if watch:
                    player.table, player.seat = table, seat
                else:
                    empty = all(p is None for p in room.seats[table])
                    room.seat(player, table, seat, STATE_SEATED)
                    own = player.rule["password"] if player.rule else b""
                    if empty and own:
                        room.passwords[table] = own
                self.seat_change(room, player, old_table, old_seat, watch)
        self.centre.emit("SIT %d %d %d %d" % (player.uid, table, seat, code))

    def player_act(self, link, value):
        game = self.entered(link)
        if not game or value["action"] != 0 or value["userId"] != game[1].uid:
            return
        self.leave(link, *game, tell_self=True)

    def stand_up(self, room, player):
        with self.lock:
            old_table, old_seat = player.table, player.seat
            if old_table < 0:
                return
            self.game.leaving(room, player)
            room.unseat(player)
            self.seat_change(room, player, old_table, old_seat)
        self.centre.emit("STAND %d %d %d" % (player.uid, old_table, old_seat))

    def table_oper(self, link, value):
        game = self.entered(link)
        if not game or value["userId"] != game[1].uid or value["roomId"] != game[0].id:
            return
        if value["operation"] == OPERATION_READY:
            with self.lock:
                self.game.ready(*game)

    def game_msg(self, link, value):
        game = self.entered(link)
        if game and value["roomId"] == game[0].id:
            with self.lock:
                self.game.move(*game, value["data"])

    def game_loaded(self, link, value):
        game = self.entered(link)
        if game and value["roomId"] == game[0].id:
            self.centre.emit("GAMELOADED %d %d" % (game[1].uid, game[0].id))

    def closed(self, link):
        game = self.entered(link)
        if game:
            self.leave(link, *game, tell_self=False)

    def leave(self, link, room, player, tell_self):
        """The player is unseated and out of the room; the room hears MSGPLAYERACT action 0."""
        notice = {"roomId": room.id, "action": 0, "areaId": player.areaid,
                  "userId": player.uid, "value": [0, 0, 0]}
        with self.lock:
            self.game.leaving(room, player)
            room.unseat(player)
            room.players.pop(player.uid, None)
            self.tell_room(room, MSGPLAYERACT, notice)
            if tell_self and player.link is not None:
                self.send(player.link, MSGPLAYERACT, notice)
        link.game = None
        self.centre.emit("GAMELEAVE %d %d" % (player.uid, room.id))


def answers(server):
    """The LinkHandler answers of the game server."""
    return {
        MSGGSCLIENTENTER: lambda link, v: server.enter(link, v),
        MSG13100: lambda link, v: server.table_rule(link, v),
        MSGGSGETDATA: lambda link, v: server.get_data(link, v),
        MSGPLAYERCHANGESEAT: lambda link, v: server.sit_down(link, v),
        MSGPLAYERACT: lambda link, v: server.player_act(link, v),
        MSGTABLEOPER: lambda link, v: server.table_oper(link, v),
        samplegame.MSGGAMEMSG: lambda link, v: server.game_msg(link, v),
        MSG13130: lambda link, v: server.game_loaded(link, v),
        chat.MSGCHAT: lambda link, v: chat.room_chat(server, link, v),
    }
