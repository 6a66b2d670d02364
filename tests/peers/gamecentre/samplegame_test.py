"""Unit tests of the sample game's server side (samplegame.py) and of the game server's
event loop, on the game server's own rooms and players, with the messages encoded and read
back through the records. Run from tests/peers:

  python3 -m unittest gamecentre.samplegame_test
"""

import threading
import unittest

from . import gameserver, ledger, records, samplegame
from .samplegame import (MSGGAMEMSG, MSGGAMERESULT, MSGGSNOTIFYCLIENT, MSGGSSAVEGAME,
                         MSGPLAYERGAMEINFO, MSGTABLESTATUS)

GAMELIST = """roominfo01 = { roomid = 7, roomtype = 2, tablenum = 6, playernum = 3,
                             tally = 10, }"""
ROOM, TABLE, SEAT = 7, 0, 2  # two demo players wait ready at table 0
PACE = 0.5
DEADLINE = 60  # seconds; reached only on failure


class Centre:
    class Sessions:
        areaid = 1

    sessions = Sessions()

    def __init__(self):
        self.lines = []
        self.ledger = ledger.Ledger([])  # only demo players here

    def emit(self, line):
        self.lines.append(line)


class Link:
    """A player's link: what the server sends, read back from its bytes."""

    def __init__(self):
        self.send_lock = threading.Lock()
        self.got = []  # (message id, value)

    def send(self, msg_id, body):
        value, rest = records.decode(records.RECEIVED[msg_id][1], body)
        assert not rest, "bytes left over"
        self.got.append((msg_id, value))

    def of(self, msg_id):
        return [v for m, v in self.got if m == msg_id]

    def lines(self):
        return [bytes(v["data"]).decode("ascii") for v in self.of(MSGGAMEMSG)]


class ManualClock:
    """The event loop held still: actions run when the test says, in due order."""

    def __init__(self):
        self.due = []

    def after(self, seconds, action):
        self.due.append((seconds, len(self.due), action))

    def run(self):
        """Runs what is due now, and what that schedules; the number run."""
        n = 0
        while self.due:
            self.due.sort(key=lambda d: d[:2])
            n += 1
            self.due.pop(0)[2]()
        return n


class SampleGameTest(unittest.TestCase):
    def setUp(self):
        self.centre = Centre()
        self.server = gameserver.GameServer(self.centre, GAMELIST)
        self.clock = ManualClock()
        self.game = samplegame.SampleGame(self.server, PACE, self.clock)
        self.room = self.server.rooms[ROOM]
        self.me = gameserver.Player(1, 5, b"me")
        self.me.link = Link()
        self.room.players[self.me.uid] = self.me
        self.room.seat(self.me, TABLE, SEAT, gameserver.STATE_SEATED)

    def states(self):
        return [p.state if p else None for p in self.room.seats[TABLE]]

    def start(self, cards=(4, 8, 6)):
        self.assertTrue(self.game.deal(self.room, TABLE, list(cards)))
        self.assertTrue(self.game.ready(self.room, self.me))

    def test_the_highest_card_takes_the_tally_from_every_other_seat(self):
        cases = [
            ([5, 9, 2], 10, [-10, 20, -10]),
            ([9, 9, 13], 10, [-10, -10, 20]),
            ([7, 7, 7], 10, [20, -10, -10]),  # of equal cards, the first played
            ([1, 13], 100, [-100, 100]),
            ([3, 12, 12, 2], 5, [-5, 15, -5, -5]),
        ]
        for cards, tally, gains in cases:
            with self.subTest(cards=cards):
                self.assertEqual(samplegame.gains(cards, tally), gains)
                self.assertEqual(sum(gains), 0)

    def test_a_round_from_the_ready_to_the_result(self):
        self.start((4, 8, 6))
        self.assertEqual(self.states(), [samplegame.STATE_PLAYING] * 3)
        link = self.me.link
        self.assertEqual([v["info"]["value"][6] for v in link.of(MSGPLAYERGAMEINFO)],
                         [3, 4, 4, 4])
        self.assertEqual(link.of(MSGTABLESTATUS)[-1]["value"], [ROOM, TABLE, 2])
        self.assertEqual([v["value"] for v in link.of(MSGGSNOTIFYCLIENT)], [[ROOM, 0, 0, 0]])
        self.assertEqual(link.lines(), ["TURN 0"])
        # The demo players move on the clock, one action each, after the pace.
        self.assertEqual([d[0] for d in self.clock.due], [PACE])
        self.assertEqual(self.clock.run(), 2)
        self.assertEqual(link.lines(), ["TURN 0", "PLAYED 0 4", "TURN 1", "PLAYED 1 8",
                                        "TURN 2"])
        self.game.move(self.room, self.me, b"PLAY")
        self.assertEqual(link.lines()[-1], "PLAYED 2 6")
        (result,) = link.of(MSGGAMERESULT)
        self.assertEqual(result["values"], [-10, 20, -10])
        self.assertEqual(bytes(result["data"]), b"WINNER 1 CARDS 4 8 6")
        (saved,) = link.of(MSGGSSAVEGAME)
        self.assertEqual(saved["flag"], 1)
        self.assertEqual([p["value"][2:5] for p in saved["players"]],
                         [[0, 4, -10], [1, 8, 20], [2, 6, -10]])
        self.assertEqual(saved["players"][2]["userId"], self.me.uid)
        self.assertEqual(bytes(saved["data"]).decode().splitlines(), link.lines())
        self.assertEqual(link.of(MSGTABLESTATUS)[-1]["value"], [ROOM, TABLE, 1])
        self.assertEqual(self.states(), [1, 1, 1])
        # The demo players get ready again; the player himself does not.
        self.assertEqual(self.clock.run(), 2)
        self.assertEqual(self.states(), [3, 3, 1])
        self.assertIn("GAMERESULT 7 0 -10 20 -10", self.centre.lines)

    def test_moves_out_of_place_are_answered(self):
        cases = [  # before the round, then at seat 0's turn
            (b"PLAY", "IDLE", ["IDLE"]),
            (b"FOLD", "UNKNOWN", []),
        ]
        for data, event, answers in cases:
            with self.subTest(data=data):
                before = self.me.link.lines()
                self.game.move(self.room, self.me, data)
                self.assertEqual(self.me.link.lines()[len(before):], answers)
                self.assertEqual(self.centre.lines[-1], "GAMEMOVE 5 " + event)
        self.start()
        self.game.move(self.room, self.me, b"PLAY")
        self.assertEqual(self.me.link.lines()[-1], "WAIT 0")
        self.assertFalse(self.game.ready(self.room, self.me), "ready twice")

    def test_a_player_who_leaves_ends_the_round_and_the_pending_move_goes_stale(self):
        self.start()
        self.game.leaving(self.room, self.me)
        self.room.unseat(self.me)
        self.assertEqual(self.me.link.lines()[-1], "ABORT 2")
        self.assertEqual(self.states(), [1, 1, None])
        self.assertEqual(self.me.link.of(MSGTABLESTATUS)[-1]["value"], [ROOM, TABLE, 1])
        self.assertEqual(self.clock.run(), 3, "the stale move and two readies")
        self.assertNotIn("GAMEPLAY", " ".join(self.centre.lines))
        self.assertEqual(self.states(), [3, 3, None])
        self.assertEqual(self.me.link.of(MSGGAMERESULT), [])

    def test_a_deal_must_fit_the_table(self):
        cases = [
            (TABLE, [1, 2], "too few cards"),
            (TABLE, [1, 2, 3, 4], "too many cards"),
            (TABLE, [0, 2, 3], "below the lowest card"),
            (TABLE, [1, 2, 14], "above the highest card"),
            (6, [1, 2, 3], "no such table"),
            (-1, [1, 2, 3], "no such table"),
        ]
        for table, cards, why in cases:
            with self.subTest(why):
                self.assertFalse(self.game.deal(self.room, table, cards))
        self.assertTrue(self.game.deal(self.room, TABLE, [1, 13, 13]))

    def test_the_pace_is_bounded(self):
        for milliseconds, seconds in [(250, 0.25), (-5, 0.0), (60000, samplegame.LONGEST_PACE)]:
            self.game.set_pace(milliseconds)
            self.assertEqual(self.game.pace, seconds)


class ClockTest(unittest.TestCase):
    def test_actions_run_in_due_order_under_the_lock_and_survive_a_failure(self):
        lock = threading.Lock()
        reports, order = [], []
        done = threading.Event()
        clock = samplegame.Clock(lock, reports.append)

        def note(name):
            def action():
                order.append((name, lock.locked()))
                if name == "last":
                    done.set()
            return action

        def broken():
            raise ValueError("broken")

        clock.after(0.3, note("last"))
        clock.after(0.05, note("first"))
        clock.after(0.1, broken)
        clock.after(0.2, note("second"))
        self.assertTrue(done.wait(DEADLINE))
        self.assertEqual(order, [("first", True), ("second", True), ("last", True)])
        self.assertEqual(reports, ["ERROR game clock ValueError('broken')"])


if __name__ == "__main__":
    unittest.main()
