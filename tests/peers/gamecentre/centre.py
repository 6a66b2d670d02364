"""The whole local game centre in one command: the web service (web login and the
configuration package), the authentication, lobby and sign-up servers, and the game server
of the game list's rooms (gameserver.py). Loopback only, Python 3 standard library only.

  cd tests/peers && python3 -m gamecentre.centre [--web-port N] [--auth-port N]
                                                 [--lobby-port N] [--signup-port N]
                                                 [--game-port N] [--key KEY] [--areaid N]
                                                 [--match-delay SECONDS]

It prints "PORT <name> <n>" for web, auth, lobby, signup and game, then "READY", then one
line per event. Every application message a server receives, but the logins (10001,
11001, 12001, 13010: told by their own lines below), is first printed as
  "RECV <server> <id> <length> <hex>"  its body in hex ("-" when empty)
and then answered as a real server answers it: the lobby server's answers are listed at the
head of lobbyserver.py, the sign-up server's at the head of signupserver.py, the game
server's at the head of gameserver.py. The login chain:
  "AUTH <account> <reason>"         MSGAUTHLOGIN (10001) answered with MSGAUTHLOGINRE
  "LOBBYLOGIN <account> <code>"     MSGLSLOGIN (11001) answered with MSGRESULT; on success
                                    the player's data follows (below)
  "SIGNUPLOGIN <user id> <code>"    MSGSSLOGIN (12001) answered with MSGRESULT
  "LOGIN ..." and "GET ..."         the web service's lines
  "CONNECTED <server>", "CLOSED <server>", "ERROR <server> <text>"
Every server socket sends without delay (TCP_NODELAY): an answer leaves at once.

It ends on "quit" or when its standard input closes. Other commands on its input, each
answered with "OK <command>" once done (or "ERROR centre ..." when it cannot be done):
  "stop <server>"     the server (auth, lobby, signup or game) closes its port and its links
  "start <server>"    the server listens again on the same port
  "oversize <server>" the server sends every open link of it a header that announces a body
                      of 10201 bytes, one more than a body may have, and 64 bytes after it
                      (a broken server); the link stays open on its side ("ERROR centre"
                      when the server has no open link)
  "package damaged"   the package is served cut short (not a readable zip)
  "package noareaid"  the package's config_temp.ini has no area id
  "package good"      the package as built at start
  "package unavailable"  the package link answers HTTP 503
  "package hugefaces" the package as built at start with each skin's face list of 16 MiB
  "package hugegamelist"  the package as built at start with its game list grown to 999
                      classes of 999 rooms each (hostilelists.py)
  "drop <account> on|off"      the authentication resets the link, without an answer, when
                               that account logs in (off: answers it again)
  "refuse <account> <reason>"  the authentication refuses the account with that reason
                               (after checking its password; reason 0 accepts it again)
  "session <account>" signs the demo account in as the authentication would and prints
                      "SESSION <user id> <token hex> <password digest>" before its OK (for
                      tests that talk to the game server without a lobby)
  "banklog on|off"    whether the next lobby logins get MSGPLAYERITEMCFG (on, the default),
                      whose arrival gives the bank its log tab; off leaves it out
  "pace <ms>"         how long a demo player of the sample game takes for a move or to get
                      ready again (default 1000, at most 5000)
  "enterdelay <ms>"   the game server answers a room entry that much later (a slow server;
                      0, the default, answers at once)
  "leaveanswer hold|send"  the game server holds back a leaving player's own answer to his
                      leave (a slow server), or sends the held answers and holds no more
  "tablelist <room id> off|on"  the game server never sends that room's table list (a server
                      that cannot; the entry itself is answered), or sends it again
  "deal <room id> <table> <card>..."  the cards (1 to 13, one a seat) of that table's next
                      round of the sample game, instead of random ones
  "chat <text>"       a loudspeaker line with <text> to every signed-in lobby (chat.py)
  "mail <account> <text>"  a mail from "客服" with <text> as its body to the account; a
                      signed-in lobby gets it at once ("MAILSENT <user id> <mail id>")
  "played <account> <rounds>"  the account played that many rounds: its taken tasks count
                      them, and a signed-in lobby gets the new task states
  "match start"       the match open for sign-up starts now (signupserver.py)
  "join <room id> [name]"  a demo player comes into the room (gameserver.py)
  "crowd <room id> <tables> <players>"  the room gets that many tables and seated demo
                      players, for whoever enters it next (gameserver.py)
  "leave <room id>"   the last demo player who joined that room leaves it
  "wealth <account> <gold> <bank gold>"  sets the account's carried and bank gold (a player
                      who lost at the tables); the lobby sees them on its next refresh
  "lobbyupdate <version> <folder>"  the web service serves the lobby's own update below the
                      package link (Update/Lobby/): the files of <folder> as <version>, the
                      program "Lobby" executable (webcentre.py)

After a successful lobby login the lobby server sends what the lobby needs of the player
before it can be played in, as a lobby server does: MSGPLAYERBASEINFO (nickname, head, the
flags: 0x2 a safe password exists, 0x100 locked, 0x200 contact data bound), MSGPLAYERVALUE,
MSGPLAYERRIGHTINFO (not 0 for an administrator), MSGPLAYERITEMCFG, MSGLSSINGUPCFG, the bag
(MSGPLAYERITEMINFO), the tasks of config.lua (MSGPLAYERTASKINFO), the account's mails
that its lobby lacks (MSGPLAYERMAILINFO, two a message, each as the account left it: read
once opened, without its attachments once taken; only those no lobby of the account has
received yet, and those whose attachments are still to be taken: a lobby keeps the others
in a store of its own, where a mail the player deletes stays deleted; every account finds
a welcome that tells how to play the sample game and a gift with ten horns attached),
MSGLSDAYFIRSTLOGIN (flag 1 on the
account's first lobby login since the centre started, else 0) and, last,
MSGBANKTRANSFERCFG, whose arrival ends the lobby's wait screen; then MSGONLINE and the
centre's loudspeaker line that every newcomer sees (chat.py). "VALUES <user id>
<nine values>" is printed. MSGONLINE (the players of every room) goes to every signed-in
lobby once a minute.

The accounts (tests/fixtures/centre/accounts.txt) and what the centre keeps of them live in
memory for the life of the centre (ledger.py): balances, props, passwords, mails and tasks
survive a lobby's restart, not the centre's. The servers check what the login chain gives:
the account and password digest against the ledger; the lobby and sign-up logins against
the user id and 16-byte session token that the authentication handed out; every later
request against the player its link signed in. Reasons: 0 success, 100006 unknown account,
100007 wrong password, 110003 session unknown (with a text).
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
    from gamecentre import (chat, gameserver, hostilelists, ledger, link,  # noqa: E402
                            lobbyserver, records, signupserver, webcentre)
    from gamecentre.codec import CodecError  # noqa: E402
else:
    from . import (chat, gameserver, hostilelists, ledger, link, lobbyserver, records,
                   signupserver, webcentre)
    from .codec import CodecError

MSGRESULT = 10
MSGONLINE = 50
MSGAUTHLOGIN = 10001
MSGAUTHLOGINRE = 10002
MSGLSLOGIN = 11001
MSGSSLOGIN = 12001

REASON_OK = 0
REASON_UNKNOWN_ACCOUNT = 100006
REASON_WRONG_PASSWORD = 100007
REASON_NO_SESSION = 110003
ONLINE_EVERY = 60.0  # seconds
# The logins carry the session token and the password digest: they are told by their own
# event lines, not printed whole.
LOGINS = {MSGAUTHLOGIN, MSGLSLOGIN, MSGSSLOGIN, gameserver.MSGGSCLIENTENTER}


def received_fields(msg_id):
    return records.RECEIVED[msg_id][1]


def sent_fields(msg_id):
    return records.SENT[msg_id][1]


class Sessions:
    """The sessions the authentication handed out; accounts are the ledger's."""

    def __init__(self, ledger_, areaid):
        self.ledger = ledger_
        self.areaid = areaid
        self.lock = threading.Lock()
        self.by_user = {}  # user id -> (account bytes, digest, token)
        self.refusals = {}  # account bytes -> reason
        self.drops = set()  # account bytes whose login resets the link

    def authenticate(self, account, digest_text):
        reason, uid = self.ledger.check_login(account, digest_text)
        if reason != REASON_OK:
            return reason, 0, b"\0" * 16
        with self.lock:
            refusal = self.refusals.get(account, REASON_OK)
        if refusal != REASON_OK:
            return refusal, 0, b"\0" * 16
        token = os.urandom(16)
        with self.lock:
            self.by_user[uid] = (account, digest_text, token)
        return REASON_OK, uid, token

    def new_digest(self, uid, digest_text):
        """The login password changed: the session's later logins carry the new digest."""
        with self.lock:
            session = self.by_user.get(uid)
            if session is not None:
                self.by_user[uid] = (session[0], digest_text, session[2])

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
    """What the servers share: the sessions, the ledger, the servers themselves and the
    one stream of event lines."""

    def __init__(self, key, sessions):
        self.key = key
        self.sessions = sessions
        self.ledger = sessions.ledger
        self.lock = threading.Lock()
        self.chat = None  # chat.LobbyChat
        self.lobby = None  # lobbyserver.LobbyServer
        self.signup = None  # signupserver.SignUpServer
        self.game = None  # gameserver.GameServer
        self.stopped = threading.Event()

    def emit(self, text):
        with self.lock:
            sys.stdout.write(text + "\n")
            sys.stdout.flush()

    def online(self):
        """MSGONLINE: the players of every room and their total."""
        rooms = sorted(self.game.online().items())[:200]
        return {"value": sum(n for _, n in rooms), "count": len(rooms),
                "entries": [{"value0": room_id, "value1": n} for room_id, n in rooms]}

    def start_online(self, every=ONLINE_EVERY):
        """MSGONLINE to every signed-in lobby every `every` seconds, on a thread of its own
        (the game server's clock runs under the game server's lock, which online() takes)."""
        def run():
            while not self.stopped.wait(every):
                self.lobby.tell_all(MSGONLINE, self.online())
        threading.Thread(target=run, name="online", daemon=True).start()


def text_of(value):
    return value.decode("gbk", errors="replace") or "-"


def result_body(request, code, text=b""):
    return records.encode(received_fields(MSGRESULT), {
        "request": request, "code": code, "value1": 0, "value2": 0, "value3": 0,
        "text": text})


class LinkHandler(socketserver.BaseRequestHandler):
    """One accepted link: version handshake, heartbeats ignored, every message printed
    and answered by its server."""

    def setup(self):
        self.centre = self.server.centre
        self.name = self.server.name
        self.framer = link.Framer(self.centre.key)
        self.send_lock = threading.Lock()  # the servers write from other links too
        # An answer leaves at once, not after a Nagle wait for the peer's ACK.
        self.request.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def send(self, msg_id, body):
        self.request.sendall(link.packet(msg_id, body, self.centre.key))

    def send_oversized(self):
        """A header no peer may send: its body length is one past the largest body."""
        with self.send_lock:
            self.request.sendall(link.header(link.MAX_BODY + 1, 900) + bytes(64))

    def handle(self):
        with self.server.links_lock:
            self.server.handlers.add(self)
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
        with self.server.links_lock:
            self.server.handlers.discard(self)
        if self.server.on_close is not None:
            self.server.on_close(self)
        self.centre.emit("CLOSED %s" % self.name)

    def on_packet(self, ptype, body):
        if ptype == link.LINK_VERSION:
            with self.send_lock:
                self.request.sendall(link.version_packet(self.centre.key))
            return
        if ptype == link.LINK_HEARTBEAT:
            return  # a server never answers a heartbeat
        if ptype not in LOGINS:
            self.centre.emit("RECV %s %d %d %s" % (self.name, ptype, len(body),
                                                   body.hex() or "-"))
        handler = self.server.answers.get(ptype)
        if handler is None:
            return
        try:
            value, _ = records.decode(sent_fields(ptype), body)
        except CodecError as e:
            self.centre.emit("ERROR %s %d %s" % (self.name, ptype, e))
            return
        handler(self, value)

    def reply(self, msg_id, body):
        with self.send_lock:
            self.send(msg_id, body)

    # the login chain ------------------------------------------------------------------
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
        self.reply(MSGAUTHLOGINRE, records.encode(received_fields(MSGAUTHLOGINRE), {
            "reason": reason, "userValue": uid, "token": token, "text": b""}))
        self.centre.emit("AUTH %s %d" % (text_of(login["account"]), reason))

    def lobby_login(self, value):
        code = self.centre.sessions.check(
            value["userId"], value["token"], value["account"],
            value["passwordHash"].decode("ascii", errors="replace"))
        text = "会话无效，请重新登录".encode("gbk") if code == REASON_NO_SESSION else b""
        self.reply(MSGRESULT, result_body(MSGLSLOGIN, code, text))
        if code == REASON_OK:
            self.centre.lobby.signed_in(self, value["userId"])
            self.centre.lobby.send(self, MSGONLINE, self.centre.online())
            self.centre.chat.signed_in(self)
        self.centre.emit("LOBBYLOGIN %s %d" % (text_of(value["account"]), code))

    def signup_login(self, value):
        code = self.centre.sessions.check(
            value["userId"], value["token"],
            digest_text=value["passwordHash"].decode("ascii", errors="replace"))
        self.reply(MSGRESULT, result_body(MSGSSLOGIN, code))
        if code == REASON_OK:
            self.centre.signup.signed_in(self, value["userId"])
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
        self.handlers = set()  # the open links' handlers
        self.links_lock = threading.Lock()

    def process_request_thread(self, request, client_address):
        with self.links_lock:
            self.links.add(request)
        try:
            super().process_request_thread(request, client_address)
        finally:
            with self.links_lock:
                self.links.discard(request)

    def send_oversized(self):
        """Every open link gets a header announcing an oversized body; False when none is
        open."""
        with self.links_lock:
            handlers = list(self.handlers)
        for handler in handlers:
            try:
                handler.send_oversized()
            except OSError:
                pass
        return bool(handlers)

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


def web_status(centre, account, digest_text):
    """The web login's (status, user id) from the ledger, where passwords can change."""
    code, uid = centre.ledger.check_login(account, digest_text)
    status = {REASON_OK: webcentre.STATUS_OK, REASON_UNKNOWN_ACCOUNT:
              webcentre.STATUS_UNKNOWN_ACCOUNT}.get(code, webcentre.STATUS_WRONG_PASSWORD)
    return status, uid


def register(centre, account, password):
    """(code, text) of the registration page's request: the new account signs in like the
    demo accounts and finds their sample mails."""
    with centre.ledger.lock:
        code, text = webcentre.registration_refusal(account, password, centre.ledger.by_name)
        uid = centre.ledger.add_account(account, password) if code == webcentre.REGISTERED \
            else None
    if uid is not None:
        centre.lobby.welcome(uid)
    return code, text


def build(args, fixtures, emit=None):
    """The centre and its servers' answers, not yet listening; `emit` takes the event
    lines instead of the standard output."""
    accounts = ledger.load_accounts(os.path.join(fixtures, "accounts.txt"))
    centre = Centre(args.key.encode("latin-1"),
                    Sessions(ledger.Ledger(accounts), args.areaid))
    if emit is not None:
        centre.emit = emit
    with open(os.path.join(fixtures, "gamelist.lua"), encoding="utf-8") as f:
        gamelist = f.read()
    with open(os.path.join(fixtures, "config.lua"), encoding="utf-8") as f:
        catalogue = f.read()
    with open(os.path.join(fixtures, "wheel.lua"), encoding="utf-8") as f:
        awards = lobbyserver.read_catalogue(f.read(), "awardinfo")
    centre.game = gameserver.GameServer(centre, gamelist)
    centre.lobby = lobbyserver.LobbyServer(
        centre, lobbyserver.read_catalogue(catalogue, "goodsinfo"),
        lobbyserver.read_catalogue(catalogue, "taskinfo"), awards)
    centre.lobby.room_players = centre.game.room_players
    centre.chat = chat.LobbyChat(centre.lobby.audience)
    centre.signup = signupserver.SignUpServer(
        centre, signupserver.read_matches(gamelist), centre.game.game.clock, args.match_delay)
    centre.signup.start_match = centre.game.start_match
    lobby_answers = lobbyserver.answers(centre.lobby)
    lobby_answers[MSGLSLOGIN] = LinkHandler.lobby_login
    signup_answers = signupserver.answers(centre.signup)
    signup_answers[MSGSSLOGIN] = LinkHandler.signup_login
    kinds = (("auth", {MSGAUTHLOGIN: LinkHandler.auth_login}),
             ("lobby", lobby_answers),
             ("signup", signup_answers),
             ("game", gameserver.answers(centre.game)))

    closers = {"game": centre.game.closed, "lobby": centre.lobby.closed,
               "signup": centre.signup.closed}
    return centre, kinds, closers


def command(centre, words, line, web_centre, good_package):
    """Carries out one console command (not the servers' stop and start); False when it is
    unknown or cannot be done (its error is printed)."""
    game = centre.game
    if words == ["package", "damaged"]:
        web_centre.package = good_package[:len(good_package) // 2]
    elif words == ["package", "noareaid"]:
        web_centre.package = without_areaid(good_package)
    elif words == ["package", "good"]:
        web_centre.package = good_package
    elif words == ["package", "unavailable"]:
        web_centre.package = None
    elif words == ["package", "hugefaces"]:
        faces = hostilelists.face_list()
        web_centre.package = hostilelists.package_with(
            good_package, {name: faces for name in hostilelists.FACE_LISTS})
    elif words == ["package", "hugegamelist"]:
        stock = zipfile.ZipFile(io.BytesIO(good_package)).read("gamelist.lua").decode("gbk")
        web_centre.package = hostilelists.package_with(
            good_package, {"gamelist.lua": hostilelists.game_list(stock).encode("gbk")})
    elif len(words) == 2 and words[0] == "session":
        account = centre.ledger.named(words[1].encode("gbk"))
        reason, uid, token = centre.sessions.authenticate(
            words[1].encode("gbk"), account.digest.decode() if account else "")
        if reason != REASON_OK:
            centre.emit("ERROR centre no session for %s" % words[1])
            return False
        centre.emit("SESSION %d %s %s" % (uid, token.hex(), account.digest.decode()))
    elif len(words) >= 2 and words[0] == "chat":
        text = line.strip()[len("chat"):].strip()
        centre.chat.broadcast(text.encode("gbk", errors="replace"))
    elif len(words) >= 3 and words[0] == "mail":
        account = centre.ledger.named(words[1].encode("gbk"))
        text = line.strip()[len("mail"):].strip()[len(words[1]):].strip()
        mail = None
        if account is not None:
            body = "<p>%s</p>" % text.replace("&", "&amp;").replace("<", "&lt;")
            if centre.lobby.mail(account.uid, "客服".encode("gbk"),
                                 text.encode("gbk", errors="replace")[:63],
                                 body.encode("gbk", errors="replace")[:511]):
                mail = account.mails[-1]["id"]
        if mail is None:
            centre.emit("ERROR centre no account %s" % words[1])
            return False
        centre.emit("MAILSENT %d %d" % (account.uid, mail))
    elif len(words) == 3 and words[0] == "played" and words[2].isdigit():
        account = centre.ledger.named(words[1].encode("gbk"))
        if account is None or not 0 < int(words[2]) <= 1000:
            centre.emit("ERROR centre cannot count rounds for %s" % words[1])
            return False
        for _ in range(int(words[2])):
            centre.lobby.game_played(account.uid)
    elif words == ["match", "start"]:
        with game.lock:
            started = centre.signup.start()
        if not started:
            centre.emit("ERROR centre no match open")
            return False
    elif len(words) in (2, 3) and words[0] == "join" and words[1].isdigit():
        if game.join(int(words[1]), words[2] if len(words) == 3 else None) is None:
            centre.emit("ERROR centre no room %s" % words[1])
            return False
    elif len(words) == 4 and words[0] == "crowd" and all(w.isdigit() for w in words[1:]):
        if not game.crowd(int(words[1]), int(words[2]), int(words[3])):
            centre.emit("ERROR centre cannot crowd %s" % " ".join(words[1:]))
            return False
    elif len(words) == 2 and words[0] == "leave" and words[1].isdigit():
        if game.leave_demo(int(words[1])) is None:
            centre.emit("ERROR centre nobody joined room %s" % words[1])
            return False
    elif len(words) == 3 and words[0] == "drop" and words[2] in ("on", "off"):
        with centre.sessions.lock:
            if words[2] == "on":
                centre.sessions.drops.add(words[1].encode("gbk"))
            else:
                centre.sessions.drops.discard(words[1].encode("gbk"))
    elif len(words) == 2 and words[0] == "banklog" and words[1] in ("on", "off"):
        with centre.lobby.lock:
            centre.lobby.bank_log = words[1] == "on"
    elif len(words) == 2 and words[0] == "enterdelay" and words[1].isdigit():
        with game.lock:
            game.enter_delay = int(words[1]) / 1000.0
    elif len(words) == 2 and words[0] == "leaveanswer" and words[1] in ("hold", "send"):
        game.hold_leaves(words[1] == "hold")
    elif (len(words) == 3 and words[0] == "tablelist" and words[1].isdigit() and
          words[2] in ("off", "on")):
        with game.lock:
            if words[2] == "off":
                game.no_tables.add(int(words[1]))
            else:
                game.no_tables.discard(int(words[1]))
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
            return False
    elif len(words) == 4 and words[0] == "wealth" and all(w.isdigit() for w in words[2:]):
        account = centre.ledger.named(words[1].encode("gbk"))
        gold, bank = int(words[2]), int(words[3])
        if account is None or gold >= 1 << 31 or bank >= 1 << 31:
            centre.emit("ERROR centre cannot set the wealth of %s" % words[1])
            return False
        with centre.ledger.lock:
            account.values[ledger.GOLD] = gold
            account.values[ledger.BANK] = bank
    elif len(words) >= 3 and words[0] == "lobbyupdate":
        folder = line.strip()[len("lobbyupdate"):].strip()[len(words[1]):].strip()
        if not os.path.isdir(folder):
            centre.emit("ERROR centre no folder %s" % folder)
            return False
        web_centre.updates.update(webcentre.build_lobby_update(folder, words[1]))
    elif len(words) == 3 and words[0] == "refuse" and words[2].lstrip("-").isdigit():
        with centre.sessions.lock:
            centre.sessions.refusals[words[1].encode("gbk")] = int(words[2])
    else:
        centre.emit("ERROR centre unknown command %s" % line.strip())
        return False
    return True


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--web-port", type=int, default=0)
    parser.add_argument("--auth-port", type=int, default=0)
    parser.add_argument("--lobby-port", type=int, default=0)
    parser.add_argument("--signup-port", type=int, default=0)
    parser.add_argument("--game-port", type=int, default=0)
    parser.add_argument("--key", default=webcentre.DEFAULT_KEY)
    parser.add_argument("--areaid", type=int, default=1)
    parser.add_argument("--match-delay", type=float, default=signupserver.DEFAULT_DELAY,
                        help="seconds from a match's opening to its start")
    parser.add_argument("--fixtures", default=webcentre.fixtures_dir())
    args = parser.parse_args(argv)

    centre, kinds, closers = build(args, args.fixtures)
    wanted = {"auth": args.auth_port, "lobby": args.lobby_port, "signup": args.signup_port,
              "game": args.game_port}
    servers = {}
    for name, answers in kinds:
        servers[name] = start_server(wanted[name], name, centre, answers, closers.get(name))
    ports = {name: s.server_address[1] for name, s in servers.items()}
    web, web_centre = webcentre.start(args.web_port, args.key, args.fixtures, ports,
                                      args.areaid)
    web_centre.emit = centre.emit  # one stream of event lines
    web_centre.check = lambda account, digest_text: web_status(centre, account, digest_text)
    web_centre.transfer_log = centre.ledger.transfer_log
    web_centre.register = lambda account, password: register(centre, account, password)
    centre.emit("PORT web %d" % web_centre.port)
    for name, _ in kinds:
        centre.emit("PORT %s %d" % (name, ports[name]))
    centre.start_online()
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
        elif len(words) == 2 and words[0] == "oversize" and words[1] in servers:
            if servers[words[1]] is None or not servers[words[1]].send_oversized():
                centre.emit("ERROR centre no open %s link" % words[1])
                continue
        elif len(words) == 2 and words[0] == "start" and words[1] in servers:
            if servers[words[1]] is None:
                servers[words[1]] = start_server(ports[words[1]], words[1], centre,
                                                 answers[words[1]], closers.get(words[1]))
        elif not command(centre, words, line, web_centre, good_package):
            continue
        centre.emit("OK %s" % " ".join(words))
    # The serving threads are daemons: closing the ports is enough, the process ends with
    # this function.
    centre.stopped.set()
    for s in list(servers.values()) + [web]:
        if s is not None:
            s.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
