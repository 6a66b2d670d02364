"""The whole local game centre in one command: the web service (web login and the
configuration package), the authentication, lobby and sign-up servers answering the login
chain, and the game server of the game list's rooms (gameserver.py). Loopback only, Python
3 standard library only.

  cd tests/peers && python3 -m gamecentre.centre [--web-port N] [--auth-port N]
                                                 [--lobby-port N] [--signup-port N]
                                                 [--game-port N] [--key KEY] [--areaid N]

It prints "PORT <name> <n>" for web, auth, lobby, signup and game, then "READY", then one
line per event (the game server's lines are listed at the head of gameserver.py):
  "AUTH <account> <reason>"         MSGAUTHLOGIN (10001) answered with MSGAUTHLOGINRE
  "LOBBYLOGIN <account> <code>"     MSGLSLOGIN (11001) answered with MSGRESULT; on success
                                    the player's data follows (below)
  "SIGNUPLOGIN <user id> <code>"    MSGSSLOGIN (12001) answered with MSGRESULT
  "MAIL <user id> <operation> <mail id> <code>"  MSGMARKMAIL (26): operation 2 marks a mail
                                    read (no answer), 3 takes its attachments (answered
                                    with MSGRESULT: 0 with the mail id, 100070 no such
                                    mail, 100071 already taken, 100072 none to take)
  "RECV <server> <id> <length> <hex>"  any other message (not answered), with its body in
                                    hex ("-" when empty)
  "LOGIN ..." and "GET ..."         the web service's lines
  "CONNECTED <server>", "CLOSED <server>", "ERROR <server> <text>"
It ends on "quit" or when its standard input closes. Other commands on its input, each
answered with "OK <command>" once done:
  "stop <server>"     the server (auth, lobby, signup or game) closes its port and its links
  "start <server>"    the server listens again on the same port
  "package damaged"   the package is served cut short (not a readable zip)
  "package noareaid"  the package's config_temp.ini has no area id
  "package good"      the package as built at start
  "package unavailable"  the package link answers HTTP 503
  "drop <account> on|off"      the authentication resets the link, without an answer, when
                               that account logs in (off: answers it again)
  "refuse <account> <reason>"  the authentication refuses the account with that reason
                               (after checking its password; reason 0 accepts it again)
  "session <account>" signs the demo account in as the authentication would and prints
                      "SESSION <user id> <token hex> <password digest>" before its OK (for
                      tests that talk to the game server without a lobby)
  "pace <ms>"         how long a demo player of the sample game takes for a move or to get
                      ready again (default 1000, at most 5000)
  "deal <room id> <table> <card>..."  the cards (1 to 13, one a seat) of that table's next
                      round of the sample game, instead of random ones
  "chat <text>"       a loudspeaker line with <text> to every signed-in lobby (chat.py)

After a successful lobby login the lobby server sends what the lobby needs of the player
before it can be played in, as a lobby server does: MSGPLAYERBASEINFO (the account as
nickname, contact data bound), MSGPLAYERVALUE, MSGPLAYERRIGHTINFO, MSGPLAYERITEMCFG,
MSGLSSINGUPCFG, two sample mails (MSGPLAYERMAILINFO: a welcome that tells how to play the
sample game, and a gift with ten horns attached), MSGLSDAYFIRSTLOGIN (flag 1 on the account's
first lobby login since the centre started, its "day's first login", else 0) and, last,
MSGBANKTRANSFERCFG, whose arrival ends the lobby's wait screen; then the centre's loudspeaker
line with faces that every newcomer sees (chat.py). The day's gift
(MSGLSOPENGIFTBAG, 11093) is answered with MSGRESULT: code 0 and value 500 the first time
for an account, 111070 (taken today) after that; "GIFTBAG <user id> <code>" is printed.

The servers check what the login chain gives: the account and password digest against the demo
accounts (tests/fixtures/centre/accounts.txt); the lobby and sign-up logins against the
user id and 16-byte session token that the authentication handed out. Reasons: 0 success,
100006 unknown account, 100007 wrong password, 110003 session unknown (with a text).
"""

import argparse
import io
import os
import socket
import socketserver
import struct
import sys
import threading
import zipfile

if __package__ in (None, ""):
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    from gamecentre import chat, gameserver, link, records, webcentre  # noqa: E402
    from gamecentre.codec import CodecError  # noqa: E402
else:
    from . import chat, gameserver, link, records, webcentre
    from .codec import CodecError

MSGRESULT = 10
MSGAUTHLOGIN = 10001
MSGAUTHLOGINRE = 10002
MSGLSLOGIN = 11001
MSGSSLOGIN = 12001
MSGPLAYERBASEINFO = 21
MSGPLAYERVALUE = 22
MSGPLAYERMAILINFO = 25
MSGMARKMAIL = 26
MSGPLAYERRIGHTINFO = 28
MSGBANKTRANSFERCFG = 11052
MSGPLAYERITEMCFG = 11055
MSGLSSINGUPCFG = 11090
MSGLSDAYFIRSTLOGIN = 11092
MSGLSOPENGIFTBAG = 11093
GIFT_GOLD = 500
RESULT_GIFT_TAKEN = 111070

# The player's data the lobby server sends after the login. Flag 0x200 of the base data:
# contact data bound (no completion reminder).
PLAYER_FLAGS = 0x200
PLAYER_RIGHTS = 0
# Transfer limits: five int32, an int16 rate flag, the rate (or the second limit).
BANK_TRANSFER_CFG = {"value": [1, 100000, 0, 0, 100000], "value5": 1, "value6": 2}
ALLOWANCE = {"threshold": 2000, "count": 3}

# The sample mails every player finds after the login: (mail id, sender, title, body,
# attachments as "<n>:<prop id>:<count>" parts joined by ",").
MAILS = (
    (1, "系统", "欢迎来到游戏中心",
     "<p>欢迎！打开“比大小”的“新手场”，在 0 号桌的空位坐下，点“准备”，"
     "就能和两位演示玩家玩一局：牌大的赢。</p>", ""),
    (2, "客服", "新手礼包", "<p>送您 10 个喇叭，请在附件中领取。</p>", "1:22:10"),
)
MAIL_SEND_TIME = 1704067200  # 2024-01-01 00:00 UTC
MAIL_READ, MAIL_TAKE = 2, 3

REASON_OK = 0
REASON_UNKNOWN_ACCOUNT = 100006
REASON_WRONG_PASSWORD = 100007
REASON_NO_SESSION = 110003
REASON_NO_MAIL = 100070
REASON_MAIL_TAKEN = 100071
REASON_NO_ATTACHMENT = 100072


def wealth_of(uid):
    """A player's nine values (tickets, gold bars, gold, bank gold, ..., wages at 7), made
    from the user id so that every demo account shows its own."""
    return [uid % 97, uid % 89 + 10, uid * 3, uid * 5, 0, 0, 0, uid % 71, 0]


def received_fields(msg_id):
    return records.RECEIVED[msg_id][1]


def sent_fields(msg_id):
    return records.SENT[msg_id][1]


class Sessions:
    """The accounts and the sessions the authentication handed out."""

    def __init__(self, accounts, areaid):
        self.accounts = accounts  # account bytes -> (password bytes, user id)
        self.areaid = areaid
        self.lock = threading.Lock()
        self.by_user = {}  # user id -> (account bytes, digest, token)
        self.refusals = {}  # account bytes -> reason
        self.drops = set()  # account bytes whose login resets the link
        self.logged_in = set()  # user ids that have logged in to the lobby (their day began)
        self.gifts_taken = set()  # user ids that took the day's gift

    def authenticate(self, account, digest_text):
        entry = self.accounts.get(account)
        if entry is None:
            return REASON_UNKNOWN_ACCOUNT, 0, b"\0" * 16
        password, uid = entry
        if webcentre.digest(password) != digest_text:
            return REASON_WRONG_PASSWORD, 0, b"\0" * 16
        with self.lock:
            refusal = self.refusals.get(account, REASON_OK)
        if refusal != REASON_OK:
            return refusal, 0, b"\0" * 16
        token = os.urandom(16)
        with self.lock:
            self.by_user[uid] = (account, digest_text, token)
        return REASON_OK, uid, token

    def check(self, uid, token, account=None, digest_text=None):
        with self.lock:
            session = self.by_user.get(uid)
        if session is None or session[2] != token:
            return REASON_NO_SESSION
        if account is not None and session[0] != account:
            return REASON_UNKNOWN_ACCOUNT
        if digest_text is not None and session[1] != digest_text:
            return REASON_WRONG_PASSWORD
        return REASON_OK


class Centre:
    def __init__(self, key, sessions):
        self.key = key
        self.sessions = sessions
        self.lock = threading.Lock()
        self.chat = chat.LobbyChat()
        self.taken = set()  # (user id, mail id) whose attachments were taken

    def emit(self, text):
        with self.lock:
            sys.stdout.write(text + "\n")
            sys.stdout.flush()


def text_of(value):
    return value.decode("gbk", errors="replace") or "-"


def result_body(request, code, text=b""):
    return records.encode(received_fields(MSGRESULT), {
        "request": request, "code": code, "value1": 0, "value2": 0, "value3": 0,
        "text": text})


class LinkHandler(socketserver.BaseRequestHandler):
    """One accepted link: version handshake, heartbeats ignored, login messages answered."""

    def setup(self):
        self.centre = self.server.centre
        self.name = self.server.name
        self.framer = link.Framer(self.centre.key)
        self.send_lock = threading.Lock()  # the game server writes from other links too

    def send(self, msg_id, body):
        self.request.sendall(link.packet(msg_id, body, self.centre.key))

    def handle(self):
        self.centre.emit("CONNECTED %s" % self.name)
        try:
            while True:
                data = self.request.recv(65536)
                if not data:
                    break
                for ptype, body, _, _ in self.framer.feed(data):
                    self.on_packet(ptype, body)
        except (link.BadHeader, ConnectionError, OSError) as e:
            self.centre.emit("ERROR %s %s" % (self.name, e))
        if self.server.on_close is not None:
            self.server.on_close(self)
        self.centre.emit("CLOSED %s" % self.name)

    def on_packet(self, ptype, body):
        if ptype == link.LINK_VERSION:
            self.request.sendall(link.version_packet(self.centre.key))
            return
        if ptype == link.LINK_HEARTBEAT:
            return  # a server never answers a heartbeat
        handler = self.server.answers.get(ptype)
        if handler is None:
            self.centre.emit("RECV %s %d %d %s" % (self.name, ptype, len(body),
                                                   body.hex() or "-"))
            return
        try:
            value, _ = records.decode(sent_fields(ptype), body)
        except CodecError as e:
            self.centre.emit("ERROR %s %d %s" % (self.name, ptype, e))
            return
        handler(self, value)

    # answers ---------------------------------------------------------------------
    def auth_login(self, value):
        login = value["login"]
        with self.centre.sessions.lock:
            drop = login["account"] in self.centre.sessions.drops
        if drop:
            # A reset (RST), not an orderly close: linger on with a zero time-out.
            self.request.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER, struct.pack("ii", 1, 0))
            self.request.close()
            self.centre.emit("DROPPED auth %s" % text_of(login["account"]))
            raise ConnectionResetError("dropped on purpose")
        reason, uid, token = self.centre.sessions.authenticate(
            login["account"], login["passwordHash"].decode("ascii", errors="replace"))
        self.send(MSGAUTHLOGINRE, records.encode(received_fields(MSGAUTHLOGINRE), {
            "reason": reason, "userValue": uid, "token": token, "text": b""}))
        self.centre.emit("AUTH %s %d" % (text_of(login["account"]), reason))

    def lobby_login(self, value):
        code = self.centre.sessions.check(
            value["userId"], value["token"], value["account"],
            value["passwordHash"].decode("ascii", errors="replace"))
        text = "会话无效，请重新登录".encode("gbk") if code == REASON_NO_SESSION else b""
        self.send(MSGRESULT, result_body(MSGLSLOGIN, code, text))
        if code == REASON_OK:
            self.uid = value["userId"]
            self.send_player_data(value["userId"], value["account"])
            self.centre.chat.signed_in(self)
        self.centre.emit("LOBBYLOGIN %s %d" % (text_of(value["account"]), code))

    def send_player_data(self, uid, account):
        areaid = self.centre.sessions.areaid
        key = {"areaId": areaid, "userId": uid}
        values = wealth_of(uid)
        self.centre.emit("VALUES %d %s" % (uid, " ".join(str(v) for v in values)))
        with self.centre.sessions.lock:
            first = uid not in self.centre.sessions.logged_in
            self.centre.sessions.logged_in.add(uid)
        base = {"text": b"", "nickname": account[:20], "sex": ord("1"),
                "value": [0, 0, 0, 0, 0, 0, 0, PLAYER_FLAGS]}
        for msg_id, value in (
                (MSGPLAYERBASEINFO, dict(key, info=base)),
                (MSGPLAYERVALUE, dict(key, values={"value": values})),
                (MSGPLAYERRIGHTINFO, {"value": PLAYER_RIGHTS}),
                (MSGPLAYERITEMCFG, {"value": [0, 0, 0]}),
                (MSGLSSINGUPCFG, ALLOWANCE),
                (MSGPLAYERMAILINFO, dict(key, count=len(MAILS), mails=sample_mails())),
                (MSGLSDAYFIRSTLOGIN, {"flag": int(first), "value": 0}),
                (MSGBANKTRANSFERCFG, BANK_TRANSFER_CFG)):
            self.send(msg_id, records.encode(received_fields(msg_id), value))

    def mark_mail(self, value):
        uid, mail, operation = value["userId"], value["mailId"], value["value"]
        if uid != getattr(self, "uid", None):
            self.centre.emit("ERROR lobby mail of user %d on another link" % uid)
            return
        attachments = {m[0]: m[4] for m in MAILS}
        code = None
        if operation == MAIL_TAKE:
            with self.centre.lock:
                if mail not in attachments:
                    code = REASON_NO_MAIL
                elif not attachments[mail]:
                    code = REASON_NO_ATTACHMENT
                elif (uid, mail) in self.centre.taken:
                    code = REASON_MAIL_TAKEN
                else:
                    code = REASON_OK
                    self.centre.taken.add((uid, mail))
            self.send(MSGRESULT, records.encode(received_fields(MSGRESULT), {
                "request": MSGMARKMAIL, "code": code, "value1": mail, "value2": 0,
                "value3": 0, "text": b""}))
        self.centre.emit("MAIL %d %d %d %s" % (uid, operation, mail,
                                                "-" if code is None else code))

    def open_gift_bag(self, value):
        uid = value["userId"]
        with self.centre.sessions.lock:
            taken = uid in self.centre.sessions.gifts_taken
            self.centre.sessions.gifts_taken.add(uid)
        code = RESULT_GIFT_TAKEN if taken else REASON_OK
        self.send(MSGRESULT, records.encode(received_fields(MSGRESULT), {
            "request": MSGLSOPENGIFTBAG, "code": code, "value1": 0 if taken else GIFT_GOLD,
            "value2": 0, "value3": 0, "text": b""}))
        self.centre.emit("GIFTBAG %d %d" % (uid, code))

    def signup_login(self, value):
        code = self.centre.sessions.check(
            value["userId"], value["token"],
            digest_text=value["passwordHash"].decode("ascii", errors="replace"))
        self.send(MSGRESULT, result_body(MSGSSLOGIN, code))
        self.centre.emit("SIGNUPLOGIN %d %d" % (value["userId"], code))


class LinkServer(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True

    def __init__(self, port, name, centre, answers, on_close=None):
        super().__init__((webcentre.HOST, port), LinkHandler)
        self.name = name
        self.on_close = on_close
        self.centre = centre
        self.answers = answers
        self.links = set()
        self.links_lock = threading.Lock()

    def process_request_thread(self, request, client_address):
        with self.links_lock:
            self.links.add(request)
        try:
            super().process_request_thread(request, client_address)
        finally:
            with self.links_lock:
                self.links.discard(request)

    def stop(self):
        """Closes the port and every open link."""
        self.shutdown()
        self.server_close()
        with self.links_lock:
            links = list(self.links)
        for request in links:
            try:
                request.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass


def start_server(port, name, centre, answers, on_close=None):
    server = LinkServer(port, name, centre, answers, on_close)
    # A short poll keeps "stop" quick.
    threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.05},
                     daemon=True).start()
    return server


def sample_mails():
    return [{"mailId": mail, "value": [0, 0, 0, 0], "sender": sender.encode("gbk"),
             "readFlag": 0, "sendTime": MAIL_SEND_TIME, "title": title.encode("gbk"),
             "body": body.encode("gbk"), "attachments": attachments.encode("ascii")}
            for mail, sender, title, body, attachments in MAILS]


def without_areaid(package):
    """The package with config_temp.ini's areaid line taken out."""
    source = zipfile.ZipFile(io.BytesIO(package))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for info in source.infolist():
            data = source.read(info.filename)
            if info.filename == "config_temp.ini":
                data = b"".join(line for line in data.splitlines(True)
                                if not line.lower().startswith(b"areaid"))
            z.writestr(info, data)
    return out.getvalue()


SERVERS = (
    ("auth", {MSGAUTHLOGIN: LinkHandler.auth_login}),
    ("lobby", {MSGLSLOGIN: LinkHandler.lobby_login, MSGMARKMAIL: LinkHandler.mark_mail,
               MSGLSOPENGIFTBAG: LinkHandler.open_gift_bag}),
    ("signup", {MSGSSLOGIN: LinkHandler.signup_login}),
)


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web-port", type=int, default=0)
    parser.add_argument("--auth-port", type=int, default=0)
    parser.add_argument("--lobby-port", type=int, default=0)
    parser.add_argument("--signup-port", type=int, default=0)
    parser.add_argument("--game-port", type=int, default=0)
    parser.add_argument("--key", default=webcentre.DEFAULT_KEY)
    parser.add_argument("--areaid", type=int, default=1)
    parser.add_argument("--fixtures", default=webcentre.fixtures_dir())
    args = parser.parse_args(argv)

    key = args.key.encode("latin-1")
    accounts = webcentre.load_accounts(os.path.join(args.fixtures, "accounts.txt"))
    centre = Centre(key, Sessions(accounts, args.areaid))
    with open(os.path.join(args.fixtures, "gamelist.lua"), encoding="utf-8") as f:
        game = gameserver.GameServer(centre, f.read())
    kinds = SERVERS + (("game", gameserver.answers(game)),)
    closers = {"game": game.closed, "lobby": centre.chat.closed}
    wanted = {"auth": args.auth_port, "lobby": args.lobby_port, "signup": args.signup_port,
              "game": args.game_port}
    servers = {}
    for name, answers in kinds:
        servers[name] = start_server(wanted[name], name, centre, answers, closers.get(name))
    ports = {name: s.server_address[1] for name, s in servers.items()}
    web, web_centre = webcentre.start(args.web_port, args.key, args.fixtures, ports,
                                      args.areaid)
    web_centre.emit = centre.emit  # one stream of event lines
    centre.emit("PORT web %d" % web_centre.port)
    for name, _ in kinds:
        centre.emit("PORT %s %d" % (name, ports[name]))
    centre.emit("READY")
    good_package = web_centre.package
    answers = dict(kinds)
    for line in sys.stdin:
        words = line.split()
        if words == ["quit"]:
            break
        if len(words) == 2 and words[0] == "stop" and words[1] in servers:
            if servers[words[1]] is not None:
                servers[words[1]].stop()
                servers[words[1]] = None
        elif len(words) == 2 and words[0] == "start" and words[1] in servers:
            if servers[words[1]] is None:
                servers[words[1]] = start_server(ports[words[1]], words[1], centre,
                                                 answers[words[1]], closers.get(words[1]))
        elif words == ["package", "damaged"]:
            web_centre.package = good_package[:len(good_package) // 2]
        elif words == ["package", "noareaid"]:
            web_centre.package = without_areaid(good_package)
        elif words == ["package", "good"]:
            web_centre.package = good_package
        elif len(words) == 2 and words[0] == "session":
            account = words[1].encode("gbk")
            entry = accounts.get(account)
            digest = webcentre.digest(entry[0]) if entry else ""
            reason, uid, token = centre.sessions.authenticate(account, digest)
            if reason != REASON_OK:
                centre.emit("ERROR centre no session for %s" % words[1])
                continue
            centre.emit("SESSION %d %s %s" % (uid, token.hex(), digest))
        elif len(words) >= 2 and words[0] == "chat":
            text = line.strip()[len("chat"):].strip()
            centre.chat.broadcast(text.encode("gbk", errors="replace"))
        elif words == ["package", "unavailable"]:
            web_centre.package = None
        elif len(words) == 3 and words[0] == "drop" and words[2] in ("on", "off"):
            with centre.sessions.lock:
                if words[2] == "on":
                    centre.sessions.drops.add(words[1].encode("gbk"))
                else:
                    centre.sessions.drops.discard(words[1].encode("gbk"))
        elif len(words) == 2 and words[0] == "pace" and words[1].isdigit():
            with game.lock:
                game.game.set_pace(int(words[1]))
        elif len(words) >= 4 and words[0] == "deal" and all(w.isdigit() for w in words[1:]):
            numbers = [int(w) for w in words[1:]]
            with game.lock:
                room = game.rooms.get(numbers[0])
                dealt = room is not None and game.game.deal(room, numbers[1], numbers[2:])
            if not dealt:
                centre.emit("ERROR centre cannot deal %s" % " ".join(words[1:]))
                continue
        elif len(words) == 3 and words[0] == "refuse" and words[2].lstrip("-").isdigit():
            with centre.sessions.lock:
                centre.sessions.refusals[words[1].encode("gbk")] = int(words[2])
        else:
            centre.emit("ERROR centre unknown command %s" % line.strip())
            continue
        centre.emit("OK %s" % " ".join(words))
    # The serving threads are daemons: closing the ports is enough, the process ends with
    # this function.
    for s in list(servers.values()) + [web]:
        if s is not None:
            s.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
