"""The test centre's game server: the rooms of the game list with their tables, a few demo
players sitting at them, and the answers a room needs (Python 3 standard library only).

  MSGGSCLIENTENTER (13010)  checked against the session the authentication handed out and
                            the rooms of the game list; answered with MSGRESULT
                            "GAMEENTER <user id> <room id> <code>"
  MSG13100 (13100)          the table rule, checked field by field
                            "RULE <user id> ok flags=.. watch=.. net=.. gold=.. score=..
                             invite=.. password=<text or ->" or "RULE <user id> bad <field>"
  MSGGSGETDATA (13020)      13060: the room's players in parts of at most 20;
                            13050: the room's tables (none for a room the centre's
                            "tablelist <room id> off" withholds them from)
                                                           "GETDATA <user id> <value>"
  MSGPLAYERCHANGESEAT (13080) sit down or watch; refusals answer MSGRESULT for 13080
                            (113011 no such seat, 113012 seat taken, 113013 wrong password,
                            113030 nothing to watch); a success tells every player of the
                            room                           "SIT <user id> <table> <seat> <code>"
                            table -1, seat -1: the player stands up
                                                           "STAND <user id> <table> <seat>"
  MSGPLAYERACT (13110)      told as it came from a player of a room, before anything else
                                              "PLAYERACT <user id> <room id> <action>"
                            action 0 from the player himself: he leaves the room; every
                            player, he too, gets MSGPLAYERACT action 0 (his own held
                            back while the centre's "leaveanswer hold" lasts)
                                                           "GAMELEAVE <user id> <room id>"
  MSGTABLEOPER (13090)      operation 3 from a seated player: he is ready (samplegame.py)
  MSGGAMEMSG (13030)        a move of the sample game (samplegame.py)
  MSG13130 (13130)          the player's game has loaded  "GAMELOADED <user id> <room id>"
                            (in a match room the match begins for him, below)
  MSG13092 (13092)          quick join: the first free seat of the given table, or of any
                            table when it is full or below 0; none: MSGRESULT for 13080
                            113021                         "QUICKJOIN <user id> <table> <code>"
  MSGBANKINOUT (42)         a withdrawal from the bank while in the room (lobbyserver.py);
                            the room hears the player's new values (MSGPLAYERVALUE)
                                                           "GAMEBANK <user id> <room id>"
  MSGPLAYERITEMACT (100)    a room prop used on a player of the room: it leaves the bag and
                            the room hears MSGREFRESHPLAYERITEM action 1
                                                           "ROOMPROP <user id> <prop> <code>"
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

Gold: a player who signs in carries his account's gold (ledger.py) into the room. After a
round the winner takes the room's tally from every other seat (no seat pays more than it
carries); every seat's new values go to the room as MSGPLAYERVALUE and, for a signed-in
player, to his lobby as well; accepted tasks count the round.

Matches: when the sign-up server starts a match (signupserver.py), its room opens here as a
room without tables (type 0) with one table per three signed-up players, the free seats
taken by demo players. A player of the match whose game has loaded gets the room's players
(MSGPLAYERLIST, seat records of kind 1: room id and table fourth and fifth, seat sixth), his
seat (MSGPLAYERCHANGESEAT), MSGGSMATCHSTART {room id, table} and MSGMATCHSTEP, and is
ready, once each time he enters (his game tells it has loaded each time it shows); a player who has not come within a minute is played by the server. After the round
every player of the match gets MSGMATCHSCORE {room id, gain, rank, players, 0} and the
sign-up server hands out the award.

A player who leaves a match room before its round is over keeps his seat: the server plays
it (and gets it ready) for him. A match table plays one round: after it nobody there gets
ready again, and every player of the room gets the room's players once more, each with his
match values: his rank, the round's gain and the rounds he played (the game window lists a
match's players by the first of them, the lowest first).

Console: "join <room id> [name]" brings a demo player into the room (MSGPLAYERINFOROOM to
the room, "JOIN <room id> <user id>"), "leave <room id>" takes the last one who joined out
(MSGPLAYERACT action 0, "LEAVE <room id> <user id>"). "crowd <room id> <tables> <players>"
makes the room a busy one for whoever enters it next: <tables> tables (at most 100) with
the room's seats each, its demo players replaced by <players> demo players seated table by
table, seat by seat (every third table at play); players with a link stay in the room,
standing ("CROWD <room id> <tables> <players>"). Nobody in the room is told.
"""

import hmac
import re
import threading

if __package__ in (None, ""):
    from gamecentre import audience, chat, ledger, samplegame  # noqa: E402
else:
    from . import audience, chat, ledger, samplegame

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
MSG13092 = 13092
MSGPLAYERVALUE = 22
MSGBANKINOUT = 42
MSGPLAYERITEMACT = 100
MSGREFRESHPLAYERITEM = 101
MSGGSMATCHSTART = 13140
MSGMATCHSTEP = 13150
MSGMATCHSCORE = 13152

REASON_OK = 0
REASON_BAD_ROOM = 113005
REASON_NO_SEAT = 113011
REASON_SEAT_TAKEN = 113012
REASON_WRONG_PASSWORD = 113013
REASON_NO_WATCH = 113030
REASON_NO_PLACE = 113021
MATCH_ROOM = 0
MATCH_GRACE = 60.0  # seconds a match waits for a signed-up player's game

STATE_SEATED, STATE_READY, STATE_PLAYING = 1, 3, 4
MAX_TABLES = 100
CROWD_FIRST_UID = 900001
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
            rooms[int(fields["roomid"])] = (min(int(fields.get("tablenum", 0)), MAX_TABLES),
                                            int(fields.get("playernum", 0)), kind,
                                            int(fields.get("tally", 0)))
    return rooms


class Player:
    def __init__(self, areaid, uid, nickname, vip=0, gold=20000, head=0, wins=0):
        self.areaid, self.uid, self.nickname = areaid, uid, nickname
        self.vip, self.gold, self.head, self.wins = vip, gold, head, wins
        self.table, self.seat, self.state = -1, -1, 0
        self.rule = None
        self.link = None  # None for a demo player
        self.arrived = False  # in a match: his game has loaded since he entered
        # In a match: his rank, his score (the round's gain) and the rounds he played, the
        # first three match values of his record, which the game window's list shows (in
        # the order of the first: the rank).
        self.match = [0, 0, 0]

    def record(self, room_id, game_id=1, match=False):
        if match:
            return {"areaId": self.areaid, "userId": self.uid, "nickname": self.nickname,
                    "sex": ord("1"), "value": [self.head, 0, self.vip, self.gold, 0],
                    "kind": 1, "seat": self.match + [room_id, self.table, self.seat]}
        info = [0] * 17
        info[1] = self.wins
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
        self.joined = []  # demo players brought in by the "join" command
        self.played_out = set()  # the tables of a match whose one round is over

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
        self.enter_delay = 0.0  # seconds the answer to a room entry waits (the centre's enterdelay)
        self.no_tables = set()  # rooms whose table list is never sent (the centre's tablelist)
        # A slow answer to a player's own leave (the centre's leaveanswer): while holding, the
        # leaving player's own MSGPLAYERACT waits here, with its link, until it is let go.
        self.hold_leave_answers = False
        self.held_leave_answers = []

    # -- sending ------------------------------------------------------------------------
    send = staticmethod(audience.send)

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

    def hold_leaves(self, hold):
        """Holds the leaving players' own answers from now on, or sends the held ones (on
        links still open) and holds no more."""
        with self.lock:
            self.hold_leave_answers = hold
            if hold:
                return
            held, self.held_leave_answers = self.held_leave_answers, []
            for target, notice in held:
                self.send(target, MSGPLAYERACT, notice)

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
                player = room.players.get(value["userId"])
                if player is None or player.link is not None:
                    account = self.centre.ledger.get(value["userId"])
                    player = Player(value["areaId"], value["userId"], account.nickname,
                                    gold=account.values[ledger.GOLD], head=account.head,
                                    wins=account.wins)
                player.link = link
                player.arrived = False
                link.game = (room, player)
                room.players[player.uid] = player
                self.tell_room(room, MSGPLAYERINFOROOM,
                               {"roomId": room.id,
                                "user": player.record(room.id, match=room.kind == MATCH_ROOM)})
            if self.enter_delay > 0:
                # A slow server: the answer leaves from the game clock, which takes the lock.
                self.game.clock.after(self.enter_delay,
                                      lambda: self.result(link, MSGGSCLIENTENTER, code))
            else:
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
                players = [p.record(room.id, match=room.kind == MATCH_ROOM)
                           for p in room.players.values()]
                parts = max(1, (len(players) + PLAYERS_PER_PART - 1) // PLAYERS_PER_PART)
                for part in range(parts):
                    page = players[part * PLAYERS_PER_PART:(part + 1) * PLAYERS_PER_PART]
                    self.send(link, MSGPLAYERLIST, {"value": room.id, "part": part + 1,
                                                    "partCount": parts, "count": len(page),
                                                    "users": page})
            elif value["value"] == MSGTABLELIST and room.id in self.no_tables:
                pass  # a server that cannot send the list: no answer at all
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
        if not game:
            return
        # Tells a player's own leave from his link closing, which leaves the room too.
        self.centre.emit("PLAYERACT %d %d %d" % (game[1].uid, game[0].id, value["action"]))
        if value["action"] != 0 or value["userId"] != game[1].uid:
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
            if game[0].kind == MATCH_ROOM:
                with self.lock:
                    self.match_arrived(*game)

    # -- gold, bank and props in a room --------------------------------------------------
    def player_values(self, player):
        """The MSGPLAYERVALUE of a player of a room: an account's values, a demo player's
        gold alone."""
        account = self.centre.ledger.get(player.uid)
        values = list(account.values) if account else [0, 0, player.gold, 0, 0, 0, 0, 0, 0]
        return {"areaId": player.areaid, "userId": player.uid, "values": {"value": values}}

    def settle(self, room, players, gains):
        """The round's gains move gold between the seats: a loser pays at most what he
        carries and the winner gets what was paid. Returns what each seat really won."""
        # A player who left a match is still settled on his account.
        accounts = [self.centre.ledger.get(p.uid) for p in players]
        carried = [a.values[ledger.GOLD] if a else p.gold for p, a in zip(players, accounts)]
        paid = [max(-c, g) if g < 0 else 0 for c, g in zip(carried, gains)]
        pot = -sum(paid)
        real = [pot if g > 0 else paid[i] for i, g in enumerate(gains)]
        for p, gain, account in zip(players, real, accounts):
            if account is not None:
                self.centre.ledger.add_value(p.uid, ledger.GOLD, gain)
                p.gold = account.values[ledger.GOLD]
            else:
                p.gold = min(p.gold + gain, ledger.INT32_MAX)
        for p, account in zip(players, accounts):
            self.tell_room(room, MSGPLAYERVALUE, self.player_values(p))
            if account is not None:
                self.centre.lobby.send_values(p.uid)
                self.centre.lobby.game_played(p.uid)
        return real

    def round_over(self, room, table, players, gains):
        """Called by the sample game when a round has its result (under the lock)."""
        real = self.settle(room, players, gains)
        if room.kind != MATCH_ROOM:
            return real
        # A match plays one round a table: nobody gets ready there again, and a player
        # who leaves now simply leaves.
        room.played_out.add(table)
        ranking = sorted(zip(players, real), key=lambda pg: -pg[1])
        for rank, (p, gain) in enumerate(ranking, 1):
            p.match = [rank, gain, p.match[2] + 1]
            if p.link is not None:
                self.send(p.link, MSGMATCHSCORE, {"value": [room.id, gain, rank,
                                                            len(ranking), 0]})
        # The game windows' lists show the new scores and ranks.
        for p in room.players.values():
            if p.link is not None and p.arrived:
                self.send_player_list(room, p.link)
        self.centre.signup.over(room.id, [(p.uid, p.nickname, g) for p, g in ranking])
        return real

    def bank(self, link, value):
        game = self.entered(link)
        if not game:
            return
        room, player = game
        # Said before the lobby server's own line: a test can tell which link carried it.
        self.centre.emit("GAMEBANK %d %d" % (player.uid, room.id))
        self.centre.lobby.bank_in_out(link, value, in_room_of=player.uid)
        with self.lock:
            account = self.centre.ledger.get(player.uid)
            player.gold = account.values[ledger.GOLD]
            self.tell_room(room, MSGPLAYERVALUE, self.player_values(player))

    def room_prop(self, link, value):
        game = self.entered(link)
        if not game or value["userId"] != game[1].uid:
            return
        room, player = game
        prop = value["propId"]
        to_uid = value["value"][3]  # count, action, target area, target user
        code = self.centre.ledger.take_props(player.uid, prop, 1)
        if code != REASON_OK:
            self.result(link, MSGPLAYERITEMACT, code)
        else:
            target = room.players.get(to_uid, player)
            with self.lock:
                self.tell_room(room, MSGREFRESHPLAYERITEM, {
                    "value": [player.areaid, player.uid, prop, 1, 1, target.areaid, target.uid],
                    "text1": player.nickname, "text2": target.nickname})
        self.centre.emit("ROOMPROP %d %d %d" % (player.uid, prop, code))

    def quick_join(self, link, value):
        game = self.entered(link)
        if not game or value["roomId"] != game[0].id:
            return
        room, player = game
        wanted = value["table"]
        with self.lock:
            order = list(range(len(room.seats)))
            if room.table_ok(wanted):
                order.remove(wanted)
                order.insert(0, wanted)
            place = next(((t, s) for t in order for s in range(len(room.seats[t]))
                          if room.seats[t][s] is None and not room.passwords[t]
                          and not room.playing(t)), None)
            if place is None or room.kind == MATCH_ROOM:
                code = REASON_NO_PLACE
                self.result(link, MSGPLAYERCHANGESEAT, code)
            else:
                code = REASON_OK
                old_table, old_seat = player.table, player.seat
                self.game.leaving(room, player)
                room.unseat(player)
                room.seat(player, place[0], place[1], STATE_SEATED)
                self.seat_change(room, player, old_table, old_seat)
        self.centre.emit("QUICKJOIN %d %d %d" % (player.uid, wanted, code))

    # -- matches --------------------------------------------------------------------------
    def start_match(self, instance):
        """The sign-up server starts a match (the lock is held): its room opens with the
        signed-up players seated and demo players in the free seats."""
        seats = max(instance.seats, 1)
        tables = max(1, -(-len(instance.players) // seats))
        room = Room(instance.room_id, tables, seats, MATCH_ROOM, tally=10)
        areaid = self.centre.sessions.areaid
        places = [(t, s) for t in range(tables) for s in range(seats)]
        for (table, seat), uid in zip(places, instance.players):
            account = self.centre.ledger.get(uid)
            p = Player(areaid, uid, account.nickname, gold=account.values[ledger.GOLD],
                       head=account.head)
            room.players[uid] = p
            room.seat(p, table, seat, STATE_SEATED)
        demo = 39001 + 100 * (instance.room_id % 50)
        for n, (table, seat) in enumerate(places[len(instance.players):]):
            p = Player(areaid, demo + n, ("演示选手%d" % (n + 1)).encode("gbk"), head=n % 12)
            room.players[p.uid] = p
            room.seat(p, table, seat, STATE_READY)
        self.rooms[room.id] = room
        self.game.clock.after(MATCH_GRACE, lambda: self.match_no_shows(room))

    def match_arrived(self, room, player):
        """A player's match game has loaded: the room, his seat, the start, and he is
        ready. A game that says so again (each time its window shows) is in already."""
        if player.arrived:
            return
        player.arrived = True
        self.send_player_list(room, player.link)
        if player.table < 0:
            return  # not one of the match's players: he may only watch
        self.seat_change(room, player, -1, -1)
        self.send(player.link, MSGGSMATCHSTART, {"value": [room.id, player.table]})
        texts = ["比大小快速赛", "第1轮", "牌大者胜", "冠军奖励1000金币", ""]
        self.send(player.link, MSGMATCHSTEP, dict(
            {"roomId": room.id, "value": 1},
            **{"text[%d]" % i: t.encode("gbk") for i, t in enumerate(texts[:4])},
            text5=texts[4].encode("gbk")))
        self.game.ready(room, player)

    def send_player_list(self, room, link):
        """MSGPLAYERLIST: every player of the match room, in parts."""
        players = [p.record(room.id, match=True) for p in room.players.values()]
        for part in range(0, max(len(players), 1), PLAYERS_PER_PART):
            page = players[part:part + PLAYERS_PER_PART]
            self.send(link, MSGPLAYERLIST, {
                "value": room.id, "part": part // PLAYERS_PER_PART + 1,
                "partCount": max(1, -(-len(players) // PLAYERS_PER_PART)),
                "count": len(page), "users": page})

    def match_no_shows(self, room):
        """A minute after the start the server plays for whoever has not come."""
        for p in list(room.players.values()):
            if p.link is None and p.state == STATE_SEATED and p.table >= 0:
                self.game.ready(room, p)

    # -- the console ----------------------------------------------------------------------
    def join(self, room_id, name=None):
        """A demo player comes into the room; his user id, or None for no such room."""
        with self.lock:
            room = self.rooms.get(room_id)
            if room is None:
                return None
            uid = 60001 + room_id * 100 + len(room.joined) % 100
            while uid in room.players:
                uid += 1
            nickname = (name or "来访玩家%d" % (len(room.joined) + 1)).encode("gbk")[:20]
            p = Player(self.centre.sessions.areaid, uid, nickname, head=uid % 12)
            room.players[uid] = p
            room.joined.append(p)
            self.tell_room(room, MSGPLAYERINFOROOM,
                           {"roomId": room.id,
                            "user": p.record(room.id, match=room.kind == MATCH_ROOM)})
        self.centre.emit("JOIN %d %d" % (room_id, uid))
        return uid

    def crowd(self, room_id, tables, players):
        """The room gets `tables` tables and `players` seated demo players in place of its
        own; False for no such room or a crowd that does not fit."""
        with self.lock:
            room = self.rooms.get(room_id)
            seats = len(room.seats[0]) if room is not None and room.seats else 0
            if room is None or not 0 < tables <= MAX_TABLES or not 0 <= players <= tables * seats:
                return False
            linked = [p for p in room.players.values() if p.link is not None]
            for p in linked:
                self.game.leaving(room, p)
                room.unseat(p)
            # The rounds of the old tables end; their pending moves find no round any more.
            for key in [k for k in self.game.rounds if k[0] == room.id]:
                del self.game.rounds[key]
            room.seats = [[None] * seats for _ in range(tables)]
            room.passwords = [b""] * tables
            room.joined = []
            room.players = {p.uid: p for p in linked}
            for i in range(players):
                table, seat = divmod(i, seats)
                uid = CROWD_FIRST_UID + i
                nickname = ("人群玩家%d" % (i + 1)).encode("gbk")
                p = Player(self.centre.sessions.areaid, uid, nickname, vip=1 if i % 7 == 0 else 0,
                           head=uid % 12)
                room.players[uid] = p
                room.seat(p, table, seat, STATE_PLAYING if table % 3 == 1 else STATE_SEATED)
        self.centre.emit("CROWD %d %d %d" % (room_id, tables, players))
        return True

    def leave_demo(self, room_id):
        """The last demo player who joined leaves; his user id, or None."""
        with self.lock:
            room = self.rooms.get(room_id)
            if room is None or not room.joined:
                return None
            p = room.joined.pop()
            room.players.pop(p.uid, None)
            self.tell_room(room, MSGPLAYERACT, {"roomId": room.id, "action": 0,
                                                "areaId": p.areaid, "userId": p.uid,
                                                "value": [0, 0, 0]})
        self.centre.emit("LEAVE %d %d" % (room_id, p.uid))
        return p.uid

    def online(self):
        """{room id: players in the room} of every room."""
        with self.lock:
            return {room_id: len(room.players) for room_id, room in self.rooms.items()}

    def room_players(self, room_id):
        with self.lock:
            room = self.rooms.get(room_id)
            return [(p.uid, p.nickname) for p in room.players.values()] if room else []

    def closed(self, link):
        game = self.entered(link)
        if game:
            self.leave(link, *game, tell_self=False)

    def leave(self, link, room, player, tell_self):
        """The player is unseated and out of the room; the room hears MSGPLAYERACT action 0."""
        notice = {"roomId": room.id, "action": 0, "areaId": player.areaid,
                  "userId": player.uid, "value": [0, 0, 0]}
        with self.lock:
            if (room.kind == MATCH_ROOM and samplegame.seated_at(room, player) and
                    player.table not in room.played_out):
                # A match goes on without him: the server plays his seat to the end.
                if tell_self:
                    self.send(player.link, MSGPLAYERACT, notice)
                player.link = None
                self.game.take_over(room, player)
                link.game = None
                self.centre.emit("GAMELEAVE %d %d" % (player.uid, room.id))
                return
            self.game.leaving(room, player)
            room.unseat(player)
            room.players.pop(player.uid, None)
            self.tell_room(room, MSGPLAYERACT, notice)
            if tell_self and player.link is not None:
                if self.hold_leave_answers:
                    self.held_leave_answers.append((player.link, notice))
                else:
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
        MSG13092: lambda link, v: server.quick_join(link, v),
        MSGBANKINOUT: lambda link, v: server.bank(link, v),
        MSGPLAYERITEMACT: lambda link, v: server.room_prop(link, v),
        chat.MSGCHAT: lambda link, v: chat.room_chat(server, link, v),
    }
