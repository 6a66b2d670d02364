"""The server side of the sample game "比大小" (the higher card wins) that the game module
games/tablesample plays, for the game server's table rooms; and the game server's event
loop, which lets the demo players act after a short delay. Python 3 standard library only.

The module and the server exchange MSGGAMEMSG (13030); its data is one ASCII line:

  module -> server  "PLAY"                  the player's move
  server -> module  "TURN <seat>"           whose move it is
                    "PLAYED <seat> <card>"  the card (1 to 13) a seat played
                    "WAIT <seat>"           answers a move out of turn: whose move it is
                    "IDLE"                  answers a move while the table plays no round
                    "ABORT <seat>"          the round ends without a result: that seat left

A round starts when every seat of a table holds a player who is ready (state 3: a player
gets ready with MSGTABLEOPER operation 3; the demo players get ready by themselves). Then
every player of the table is playing (state 4, MSGPLAYERGAMEINFO to the room), the table
plays (MSGTABLESTATUS 2 to the room) and its players are told with MSGGSNOTIFYCLIENT kind 0.
The seats move one after another from seat 0; a demo player moves after the pace. When
every seat has played, the highest card wins (of equal cards, the first played): the
winner takes the room's tally from every other seat (at most what that seat carries: the
game server settles the gold, gameserver.py). The table's players receive
MSGGAMERESULT (the gain of each seat, and the text "WINNER <seat> CARDS <cards>") and the
round's recording stream MSGGSSAVEGAME (flag 1, one entry per seat: the third of its six
values is the seat, the fourth the card, the fifth the gain; the data is the round's lines);
then everybody is seated again (state 1, table status 1) and the demo players get ready
again after the pace. A player who leaves his seat during a round ends it with "ABORT".

Event lines (see centre.py):
  "GAMEREADY <user id> <room id> <table> <seat>"   a player got ready (demo players too)
  "GAMESTART <room id> <table>"
  "GAMETURN <room id> <table> <seat>"
  "GAMEPLAY <room id> <table> <seat> <card>"
  "GAMEMOVE <user id> <answer>"                     a player's game message and its answer
                                                    ("PLAYED", "WAIT", "IDLE" or "UNKNOWN")
  "GAMERESULT <room id> <table> <gain of each seat>"
  "GAMEABORT <room id> <table> <seat>"
"""

import heapq
import itertools
import random
import threading
import time

MSGPLAYERGAMEINFO = 23
MSGGAMEMSG = 13030
MSGTABLESTATUS = 13170
MSGGAMERESULT = 13180
MSGGSNOTIFYCLIENT = 13200
MSGGSSAVEGAME = 13210

STATE_SEATED, STATE_READY, STATE_PLAYING = 1, 3, 4
TABLE_IDLE, TABLE_PLAYING = 1, 2
NOTIFY_GAME = 0
LOWEST_CARD, HIGHEST_CARD = 1, 13
DEFAULT_PACE = 1.0  # seconds a demo player takes for a move or to get ready again
LONGEST_PACE = 5.0


def winner(cards):
    """The seat of the highest card; of equal cards, the first played."""
    return max(range(len(cards)), key=lambda seat: (cards[seat], -seat))


def gains(cards, tally):
    """What each seat wins or loses: the winner takes the tally from every other seat."""
    best = winner(cards)
    return [tally * (len(cards) - 1) if seat == best else -tally for seat in range(len(cards))]


class Clock:
    """The game server's event loop: actions due after a delay, run one after another on
    one thread, each under the game server's lock. Handlers schedule; they never sleep."""

    def __init__(self, lock, report):
        self.lock = lock
        self.report = report
        self.due = []  # heap of (time, order, action)
        self.order = itertools.count()
        self.wake = threading.Condition()
        threading.Thread(target=self.run, name="game clock", daemon=True).start()

    def after(self, seconds, action):
        with self.wake:
            heapq.heappush(self.due, (time.monotonic() + seconds, next(self.order), action))
            self.wake.notify()

    def run(self):
        while True:
            with self.wake:
                while not self.due or self.due[0][0] > time.monotonic():
                    self.wake.wait(self.due[0][0] - time.monotonic() if self.due else None)
                action = heapq.heappop(self.due)[2]
            with self.lock:
                try:
                    action()
                except Exception as e:  # one broken action must not stop the loop
                    self.report("ERROR game clock %r" % e)


class Round:
    def __init__(self, deck):
        self.deck = deck  # the card of each seat
        self.played = []  # the cards played, in seat order
        self.lines = []  # the round's game lines, its recording

    def turn(self):
        return len(self.played)


class SampleGame:
    """The rounds of the tables of every room. Every method runs under the game server's
    lock: the handlers take it, and so does the clock for its actions."""

    def __init__(self, server, pace=DEFAULT_PACE, clock=None):
        self.server = server
        self.clock = clock or Clock(server.lock, server.centre.emit)
        self.pace = pace
        self.rounds = {}  # (room id, table) -> Round
        self.decks = {}  # (room id, table) -> the cards of its next round
        self.random = random.Random()

    # -- settings (the centre's commands) -------------------------------------------------
    def set_pace(self, milliseconds):
        self.pace = min(max(milliseconds, 0) / 1000.0, LONGEST_PACE)

    def deal(self, room, table, cards):
        """Fixes the cards of the table's next round; False when they do not fit."""
        if not room.table_ok(table) or len(cards) != len(room.seats[table]) or not all(
                LOWEST_CARD <= c <= HIGHEST_CARD for c in cards):
            return False
        self.decks[(room.id, table)] = list(cards)
        return True

    # -- what the players do ---------------------------------------------------------------
    def ready(self, room, player):
        """A seated player gets ready; the round starts when the whole table is."""
        table = player.table
        if (player.seat < 0 or player.state != STATE_SEATED or table in room.played_out or
                (room.id, table) in self.rounds or not seated_at(room, player)):
            return False
        self.set_state(room, player, STATE_READY)
        self.server.centre.emit("GAMEREADY %d %d %d %d" % (player.uid, room.id, table,
                                                          player.seat))
        self.start_if_ready(room, table)
        return True

    def move(self, room, player, data):
        """A game message of a player; answered at once."""
        r = self.rounds.get((room.id, player.table))
        if data != b"PLAY":
            answer = "UNKNOWN"
        elif r is None:
            answer = "IDLE"
            self.send(room, player, answer)
        elif not seated_at(room, player) or player.seat != r.turn():
            answer = "WAIT %d" % r.turn()
            self.send(room, player, answer)
        else:
            answer = "PLAYED"
        self.server.centre.emit("GAMEMOVE %d %s" % (player.uid, answer))
        if answer == "PLAYED":
            self.play(room, player.table, r)

    def leaving(self, room, player):
        """The player leaves his seat: a round of his table ends without a result."""
        key = (room.id, player.table)
        r = self.rounds.get(key)
        if r is None or not seated_at(room, player):
            return
        del self.rounds[key]
        self.tell_table(room, player.table, "ABORT %d" % player.seat)
        self.server.centre.emit("GAMEABORT %d %d %d" % (room.id, player.table, player.seat))
        self.end_round(room, player.table, leaving=player)

    def take_over(self, room, player):
        """The server plays the seat of a player who left (his link is gone): ready when
        the table waits, his move when it is his turn."""
        r = self.rounds.get((room.id, player.table))
        if r is None:
            if player.state == STATE_SEATED:
                self.clock.after(self.pace, lambda: self.demo_ready(room, player))
        elif r.turn() == player.seat:
            self.clock.after(self.pace, lambda: self.demo_move(room, player.table, r,
                                                               player.seat))

    # -- the round -------------------------------------------------------------------------
    def start_if_ready(self, room, table):
        players = room.seats[table]
        if any(p is None or p.state != STATE_READY for p in players):
            return
        deck = self.decks.pop((room.id, table), None) or [
            self.random.randint(LOWEST_CARD, HIGHEST_CARD) for _ in players]
        r = Round(deck)
        self.rounds[(room.id, table)] = r
        for p in players:
            self.set_state(room, p, STATE_PLAYING)
        self.server.tell_room(room, MSGTABLESTATUS, {"value": [room.id, table, TABLE_PLAYING]})
        for p in self.watchers(room, table):
            self.server.send(p.link, MSGGSNOTIFYCLIENT,
                             {"value": [room.id, NOTIFY_GAME, 0, 0], "text": b""})
        self.server.centre.emit("GAMESTART %d %d" % (room.id, table))
        self.next_turn(room, table, r)

    def next_turn(self, room, table, r):
        seat = r.turn()
        self.tell_table(room, table, "TURN %d" % seat)
        self.server.centre.emit("GAMETURN %d %d %d" % (room.id, table, seat))
        if room.seats[table][seat].link is None:
            self.clock.after(self.pace, lambda: self.demo_move(room, table, r, seat))

    def demo_move(self, room, table, r, seat):
        # The round may have ended meanwhile; then this move is stale.
        if self.rounds.get((room.id, table)) is r and r.turn() == seat:
            self.play(room, table, r)

    def play(self, room, table, r):
        seat = r.turn()
        card = r.deck[seat]
        r.played.append(card)
        self.tell_table(room, table, "PLAYED %d %d" % (seat, card))
        self.server.centre.emit("GAMEPLAY %d %d %d %d" % (room.id, table, seat, card))
        if r.turn() < len(room.seats[table]):
            self.next_turn(room, table, r)
        else:
            self.finish(room, table, r)

    def finish(self, room, table, r):
        del self.rounds[(room.id, table)]
        players = room.seats[table]
        # What each seat really won: nobody pays more gold than he carries.
        won = self.server.round_over(room, table, players, gains(r.played, room.tally))
        best = winner(r.played)
        text = ("WINNER %d CARDS %s" % (best, " ".join(str(c) for c in r.played))).encode()
        stream = "".join(line + "\n" for line in r.lines).encode()
        entries = [{"areaId": p.areaid, "userId": p.uid, "nickname": p.nickname,
                    "value": [0, 0, seat, r.played[seat], won[seat], 0]}
                   for seat, p in enumerate(players)]
        for p in self.watchers(room, table):
            self.server.send(p.link, MSGGAMERESULT, {
                "value0": room.id, "value1": table, "count": len(won), "values": won,
                "length": len(text), "data": text})
            self.server.send(p.link, MSGGSSAVEGAME, {
                "flag": 1, "value": room.id, "count": len(entries), "players": entries,
                "length": len(stream), "data": stream})
        self.server.centre.emit("GAMERESULT %d %d %s" % (room.id, table,
                                                        " ".join(str(g) for g in won)))
        self.end_round(room, table)

    def end_round(self, room, table, leaving=None):
        for p in room.seats[table]:
            if p is not None and p is not leaving:
                self.set_state(room, p, STATE_SEATED)
                # A match (room type 0) plays one round; a table room's demo players go on.
                if p.link is None and room.kind != 0:
                    self.clock.after(self.pace, lambda p=p: self.demo_ready(room, p))
        self.server.tell_room(room, MSGTABLESTATUS, {"value": [room.id, table, TABLE_IDLE]})

    def demo_ready(self, room, player):
        if seated_at(room, player) and player.state == STATE_SEATED:
            self.ready(room, player)

    # -- telling -------------------------------------------------------------------------
    def set_state(self, room, player, state):
        player.state = state
        self.server.tell_room(room, MSGPLAYERGAMEINFO, {
            "areaId": player.areaid, "userId": player.uid,
            "info": player.record(room.id)["gameInfo"]})

    def watchers(self, room, table):
        """The players with a link at the table: seated or watching."""
        return [p for p in room.players.values() if p.link is not None and p.table == table]

    def tell_table(self, room, table, line):
        """A game line to the table; a line of a running round joins its recording."""
        r = self.rounds.get((room.id, table))
        if r is not None:
            r.lines.append(line)
        for p in self.watchers(room, table):
            self.send(room, p, line)

    def send(self, room, player, line):
        data = line.encode("ascii")
        self.server.send(player.link, MSGGAMEMSG, {"roomId": room.id, "length": len(data),
                                                   "data": data})


def seated_at(room, player):
    """Whether the player holds the seat his record names (a watcher does not)."""
    return room.table_ok(player.table, player.seat) and \
        room.seats[player.table][player.seat] is player
