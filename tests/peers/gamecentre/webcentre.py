"""The game centre's web side, for the lobby's tests: the web login and the configuration
package. Loopback only, Python 3 standard library only.

  python3 -m gamecentre.webcentre [--port N] [--key KEY] [--fixtures DIR]
                                  [--auth-port N] [--lobby-port N] [--signup-port N]
                                  [--game-port N] [--areaid N]
  python3 -m gamecentre.webcentre --write-package FILE [...]   writes updates.zip and ends
  python3 -m gamecentre.webcentre --token HEX [HEX...]        prints the token of each text
                                                              (given as hex bytes), one a line

Serving, it prints "PORT <n>" first and then one line per event:
  "LOGIN <account> <status>"  a web login was answered (account as UTF-8, "-" when the
                              token could not be read)
  "GET <path>"                any other request (path without the query)
  "POST <path>"               a form posted (below)
  "REGISTER <account> <code>" the registration form's answer (never its password)
It ends when its standard input closes or reads "quit".

Registration: the "register" page's form posts account, password and password2 to POST
/web/register (at most 1024 bytes, else HTTP 400); the answer is JSON {"code": c, "text":
t}: 0 the account was made (and can sign in), 1 the account is not 4 to 16 letters, digits
or underscores, 2 the password is not 6 to 16 printable ASCII characters or differs from
its repetition, 3 the account exists; t says why in Chinese.

Web login: GET /weblogin?t=<token>. The token is what the lobby appends to its link:
Base64 of the text "account|digest" (GBK; digest = MD5 of the password, 32 upper-case hex
digits) XORed with the shared 11-byte key. The answer is JSON {"status": s, "url": u}:
status 0 and u = Base64 of the XORed package link (the lobby appends "updates.zip") when
the account and digest match a demo account; otherwise status 1 (wrong password),
2 (unknown account) or 3 (token unreadable) and u = "".

Scripted answers for the worker's failure paths: GET /script/<mode>[/<arg>]?t=...
  notjson        a body that is not JSON
  nokeys         {"other": 1}
  nostatus       {"url": <a good link>}
  nourl          {"status": 0}
  status/<n>     {"status": n}
  wrongtype      {"status": "0", "url": 5}
  array          [0, "x"]
  slow/<ms>      waits, then the good answer for player1
  link/<n>       status 0 with a link of exactly n bytes
  http/<code>    the good answer's body with that HTTP status
  nested/<n>     the good answer with one more member: n arrays, each inside the last

Package: GET /package/<user id>/updates.zip answers the zip built at start from the
templates in tests/fixtures/centre/ (see its README) with the module catalogue
versioncombine.zip, or HTTP 503 while it has none. The updater downloads below the same
link: GET /package/<user id>/update/res/res.xml.zip, update/Font/Font.xml.zip and their
files answer the font package "微软雅黑字体包" (fontpackage.py); once the centre's "lobbyupdate" command has set
one, GET /package/<user id>/Update/Lobby/... answer the lobby's own update. GET /page/<name> answers the
information pages of the package and the game list (PAGES); any other GET /page/<path>
answers a bare page whose body is the path. GET /web/<name>
answers the game centre's web pages that the lobby shows inside
its windows or opens in the browser (advert, activity, getpaid, recharge, giftbag, getlow,
register, help, service, ticket, agent, home, rechargecentre, news, findpassword,
findsafepassword, banklog, bankinfo, rule, bridge, state, oversized); they call the lobby through
window.external where the page has a part to play. The package's config_temp.ini and
gamelist.lua carry a link to each. "banklog" lists the
bank transfers of the account its link's token names ("<user id>|<account>", scrambled as
the login's token; the whole centre's ledger keeps them). "bridge" is the
test page of the script bridge: on load it calls HtmlMsg(7, "中文") and HtmlToLobbyMsg(3),
and it reports every mouse button released over it as HtmlMsg(20 + button, "up") and a
context menu as HtmlMsg(30, "menu"). "state" is taller than any view (a blue band, then
green); a left click turns its band orange and, with window.external, reports
HtmlMsg(40, "<clicks> <scroll offset>"), so a page kept is told from one loaded anew.
"oversized" calls HtmlMsg(8, ...) on load twice, with
2 MiB of ASCII text and with 400000 "中" (under 1 MiB characters, 1.2 MB of UTF-8), then
HtmlMsg(7, "after") and HtmlToLobbyMsg(3).
"""

import argparse
import base64
import hashlib
import http.server
import io
import json
import os
import re
import socket
import string
import sys
import tempfile
import threading
import time
import urllib.parse
import zipfile
from argparse import Namespace

if __package__ in (None, ""):
    sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    from gamecentre import fontpackage, updateserver  # noqa: E402
else:
    from . import fontpackage, updateserver

DEFAULT_KEY = "$?*wm719*?$"
HOST = "127.0.0.1"
PACKAGE_FILES = ("config_temp.ini", "svr.ini", "gamelist.lua", "config.lua", "prop/config.lua")

STATUS_OK = 0
STATUS_WRONG_PASSWORD = 1
STATUS_UNKNOWN_ACCOUNT = 2
STATUS_BAD_TOKEN = 3


def fixtures_dir():
    here = os.path.dirname(os.path.abspath(__file__))
    return os.path.normpath(os.path.join(here, "..", "..", "fixtures", "centre"))


def xor(data, key):
    """Byte i of the data XOR byte i modulo the key's length of the key."""
    if not key:
        return bytes(data)
    return bytes(b ^ key[i % len(key)] for i, b in enumerate(data))


def digest(password_gbk):
    return hashlib.md5(password_gbk).hexdigest().upper()


def make_token(account_gbk, digest_text, key):
    """What the lobby appends to its web-login link."""
    return base64.b64encode(xor(account_gbk + b"|" + digest_text.encode("ascii"), key)).decode()


def read_token(token, key):
    """(account bytes, digest text), or None when the token is not one. The lobby's Base64
    is the standard one with "=" padding to a multiple of 4 characters: a token without its
    padding, or with characters of another alphabet, is not one."""
    if len(token) % 4 != 0:
        return None
    try:
        raw = base64.b64decode(token, validate=True)
    except (ValueError, TypeError):
        return None
    # The digest is hexadecimal, so the last "|" is the separator.
    parts = xor(raw, key).rsplit(b"|", 1)
    if len(parts) != 2:
        return None
    try:
        return parts[0], parts[1].decode("ascii")
    except UnicodeDecodeError:
        return None


def load_accounts(path):
    """{account GBK bytes: (password GBK bytes, user id)}"""
    accounts = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            # Settings after the user id belong to the servers (ledger.py).
            name, password, uid = line.split()[:3]
            accounts[name.encode("gbk")] = (password.encode("gbk"), int(uid))
    return accounts


def build_updates(fixtures):
    """{path below the package link: bytes} of the updates the service offers (the font
    package, fontpackage.py) and the checksums of its parts' lists ({key: checksum})."""
    with tempfile.TemporaryDirectory(prefix="gamecentre-updates-") as out:
        checksums = fontpackage.build_update(fixtures, out)
        files = {}
        for where, _, names in os.walk(out):
            for name in names:
                path = os.path.join(where, name)
                with open(path, "rb") as f:
                    below = os.path.relpath(path, out).replace(os.sep, "/")
                    files[fontpackage.FONT_NETPATH + below] = f.read()
    return files, checksums


def build_lobby_update(folder, version):
    """{path below the package link: bytes} of the lobby's own update: the files of
    `folder` as `version` below "Update/Lobby/", where the updater fetches it, the program
    "Lobby" recorded executable."""
    args = Namespace(src=folder, out=None, key="Lobby", version=version, package=None,
                     wrong_md5=None, upper_md5=None, upper_zip_md5=None, hostile_name=None,
                     hostile_folder=None, hostile_entry=None, executable=["Lobby"])
    files = {}
    with tempfile.TemporaryDirectory(prefix="gamecentre-lobby-") as out:
        args.out = out
        updateserver.build(args, out=io.StringIO())
        for where, _, names in os.walk(out):
            for name in names:
                path = os.path.join(where, name)
                with open(path, "rb") as f:
                    files["Update/Lobby/" + os.path.relpath(path, out).replace(os.sep, "/")] = f.read()
    return files


def build_package(fixtures, values, font_checksums=None):
    """updates.zip as bytes: the templates filled in and converted to GBK, and the module
    catalogue versioncombine.zip (fontpackage.py)."""
    buffer = io.BytesIO()
    gamelist = ""
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as z:
        for name in PACKAGE_FILES:
            with open(os.path.join(fixtures, name), encoding="utf-8") as f:
                text = string.Template(f.read()).substitute(values)
            if name == "gamelist.lua":
                gamelist = text
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 2, 3, 4, 6))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, text.encode("gbk"))
        info = zipfile.ZipInfo("versioncombine.zip", date_time=(2024, 1, 2, 3, 4, 6))
        z.writestr(info, fontpackage.catalogue_zip(gamelist, font_checksums))
    return buffer.getvalue()


class Centre:
    def __init__(self, key, accounts, package, updates=None):
        self.key = key
        self.accounts = accounts
        self.package = package
        self.updates = updates or {}  # path below the package link -> bytes
        self.port = 0
        self.lock = threading.Lock()

    def emit(self, text):
        with self.lock:
            sys.stdout.write(text + "\n")
            sys.stdout.flush()

    def package_link(self, uid):
        return "http://%s:%d/package/%d/" % (HOST, self.port, uid)

    def encoded(self, link_bytes):
        return base64.b64encode(xor(link_bytes, self.key)).decode()

    def transfer_log(self, uid, account):
        """The account's transfers, newest first, or None for a link of no account; the
        whole centre replaces it with its ledger's."""
        return None

    def register(self, account, password):
        """(code, text): a new account from the registration page; the whole centre replaces
        it with its ledger's."""
        code, text = registration_refusal(account, password, self.accounts)
        if code == REGISTERED:
            self.accounts[account] = (password, max([u for _, u in self.accounts.values()] +
                                                    [10000]) + 1)
        return code, text

    def check(self, account, digest_text):
        """(status, user id) of an account and password digest; the whole centre replaces
        it with its ledger's, where passwords can change."""
        entry = self.accounts.get(account)
        if entry is None:
            return STATUS_UNKNOWN_ACCOUNT, 0
        password, uid = entry
        if digest(password) != digest_text:
            return STATUS_WRONG_PASSWORD, 0
        return STATUS_OK, uid

    def login(self, token):
        """(status, link bytes, account text for the event line)"""
        read = read_token(token, self.key)
        if read is None:
            return STATUS_BAD_TOKEN, b"", "-"
        account, digest_text = read
        shown = account.decode("gbk", errors="replace")
        status, uid = self.check(account, digest_text)
        if status != STATUS_OK:
            return status, b"", shown
        return STATUS_OK, self.package_link(uid).encode("ascii"), shown

    def answer(self, status, link_bytes):
        return {"status": status, "url": self.encoded(link_bytes) if link_bytes else ""}


REGISTERED, REGISTER_BAD_ACCOUNT, REGISTER_BAD_PASSWORD, REGISTER_TAKEN = 0, 1, 2, 3
REGISTER_FORM_MAX = 1024  # bytes of a registration form


def registration_refusal(account, password, taken):
    """(code, text) of a registration: REGISTERED with an empty text when the account and
    password may be made (the account not in `taken`), else why not."""
    if not re.fullmatch(rb"[A-Za-z0-9_]{4,16}", account):
        return REGISTER_BAD_ACCOUNT, "帐号须为 4 到 16 个字母、数字或下划线"
    if not re.fullmatch(rb"[\x21-\x7e]{6,16}", password):
        return REGISTER_BAD_PASSWORD, "密码须为 6 到 16 位字母、数字或符号"
    if account in taken:
        return REGISTER_TAKEN, "该帐号已被注册"
    return REGISTERED, ""


def raw_query_value(query, name):
    """The value of `name` in the query exactly as sent: the lobby appends its Base64 token
    without URL-encoding it, so "+" is a plus and not a blank."""
    for part in query.split("&"):
        if part.startswith(name + "="):
            return part[len(name) + 1:]
    return ""


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "webcentre/1"
    protocol_version = "HTTP/1.1"

    def setup(self):
        super().setup()
        # Answers leave at once, without a Nagle wait.
        self.connection.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)

    def log_message(self, fmt, *args):  # the event lines are the log
        pass

    def send_body(self, code, body, content_type="application/json"):
        if isinstance(body, str):
            body = body.encode("utf-8")
        self.send_response(code)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def send_json(self, value, code=200):
        self.send_body(code, json.dumps(value))

    def do_GET(self):
        centre = self.server.centre
        path, _, query = self.path.partition("?")
        token = raw_query_value(query, "t")
        parts = [urllib.parse.unquote(p) for p in path.split("/") if p]
        if parts == ["weblogin"]:
            status, link, shown = centre.login(token)
            centre.emit("LOGIN %s %d" % (shown, status))
            self.send_json(centre.answer(status, link))
            return
        centre.emit("GET %s" % path)
        if len(parts) >= 2 and parts[0] == "script":
            self.scripted(centre, parts[1], parts[2] if len(parts) > 2 else "")
        elif len(parts) == 3 and parts[0] == "package" and parts[2] == "updates.zip":
            if centre.package is None:
                self.send_body(503, "unavailable", "text/plain")
            else:
                self.send_body(200, centre.package, "application/zip")
        elif len(parts) > 2 and parts[0] == "package" and "/".join(parts[2:]) in centre.updates:
            self.send_body(200, centre.updates["/".join(parts[2:])], "application/zip")
        elif parts == ["web", "banklog"]:
            self.send_body(200, bank_log_page(centre, token), "text/html; charset=utf-8")
        elif len(parts) == 2 and parts[0] == "web" and parts[1] in WEB_PAGES:
            self.send_body(200, web_page(parts[1]), "text/html; charset=utf-8")
        elif len(parts) == 2 and parts[0] == "page" and parts[1] in PAGES:
            title, body = PAGES[parts[1]]
            self.send_body(200, page_html(title, body), "text/html; charset=utf-8")
        elif parts and parts[0] == "page":  # the tests' own pages: their path as the body
            self.send_body(200, "<html><body>%s</body></html>" % "/".join(parts[1:]), "text/html")
        else:
            self.send_body(404, "not found", "text/plain")

    def do_POST(self):
        centre = self.server.centre
        path = self.path.partition("?")[0]
        centre.emit("POST %s" % path)
        if path != "/web/register":
            self.send_body(404, "not found", "text/plain")
            return
        try:
            length = int(self.headers.get("Content-Length", ""))
        except ValueError:
            length = -1
        if not 0 <= length <= REGISTER_FORM_MAX:
            self.send_body(400, "bad form", "text/plain")
            return
        form = urllib.parse.parse_qs(self.rfile.read(length).decode("utf-8", errors="replace"))
        field = lambda name: form.get(name, [""])[0].encode("utf-8", errors="replace")
        account, password = field("account"), field("password")
        if password != field("password2"):
            code, text = REGISTER_BAD_PASSWORD, "两次输入的密码不一致"
        else:
            code, text = centre.register(account, password)
        # The password is never told: the line names the account and the answer.
        centre.emit("REGISTER %s %d" % (account.decode("utf-8", errors="replace") or "-", code))
        self.send_json({"code": code, "text": text})

    def scripted(self, centre, mode, arg):
        good = centre.answer(STATUS_OK, centre.package_link(10001).encode("ascii"))
        if mode == "notjson":
            self.send_body(200, "<html>not json</html>", "text/html")
        elif mode == "nokeys":
            self.send_json({"other": 1})
        elif mode == "nostatus":
            self.send_json({"url": good["url"]})
        elif mode == "nourl":
            self.send_json({"status": 0})
        elif mode == "status":
            self.send_json({"status": int(arg)})
        elif mode == "wrongtype":
            self.send_json({"status": "0", "url": 5})
        elif mode == "array":
            self.send_json([0, "x"])
        elif mode == "slow":
            time.sleep(int(arg) / 1000.0)
            self.send_json(good)
        elif mode == "link":
            n = int(arg)
            prefix = b"http://%s/" % HOST.encode()
            link = (prefix + b"a" * n)[:n] if n >= len(prefix) else b"a" * n
            self.send_json(centre.answer(STATUS_OK, link))
        elif mode == "http":
            self.send_json(good, code=int(arg))
        elif mode == "nested":
            n = int(arg)
            body = json.dumps(good)[:-1] + ', "deep": ' + "[" * n + "]" * n + "}"
            self.send_body(200, body, "application/json")
        else:
            self.send_body(404, "no such script", "text/plain")


# name: (title, body). The pages use only what a plain browser has plus window.external.
WEB_PAGES = {
    "advert": ("游戏中心", "<h1>欢迎来到游戏中心</h1><p>新用户注册即送 1000 金币。</p>"),
    # Its button opens game 2001 of the game list, "录像比大小".
    "activity": ("活动", "<h1>本周活动</h1><p>连续登录七天，领取大礼包。</p>"
                 "<p>本周推荐“录像比大小”：每一局都能回放。</p>"
                 "<button onclick='window.external.HtmlToLobbyMsg(1)'>马上去玩</button>"),
    "getpaid": ("领工资", "<h1>领工资</h1><p>每日在线满一小时即可领取工资。</p>"),
    "recharge": ("充值", "<h1>充值与绑定</h1><p>绑定微信，充值更方便。</p>"
                 "<button onclick='window.external.HtmlToLobbyMsg(2)'>打开银行</button>"),
    # The gift bag's page is a strip of 277 x 76 pixels in its dialog.
    "giftbag": ("礼包", "<style>h2{margin:0;font-size:14px}</style>"
                "<div style='margin:-6px;font-size:14px;line-height:20px'>"
                "<h2>每日礼包</h2>今日礼包：500 金币，明天再来领取。</div>"),
    "getlow": ("低保", "<h1>低保</h1><p>金币不足时可领取低保，每天有次数限制。</p>"),
    # The form posts to the centre; once the centre has made the account, the page hands it
    # to the lobby (HtmlMsg 1), whose login panel then shows it.
    "register": ("注册", "<h1>注册帐号</h1><form id='f'>"
                 "<p>帐号 <input name='account' maxlength='16'> 4 到 16 个字母、数字或下划线</p>"
                 "<p>密码 <input name='password' type='password' maxlength='16'> 6 到 16 位</p>"
                 "<p>确认密码 <input name='password2' type='password' maxlength='16'></p>"
                 "<p><button type='submit'>注册</button> <span id='m'></span></p></form>"
                 "<script>document.getElementById('f').addEventListener('submit', function (e) {"
                 " e.preventDefault(); var f = e.target;"
                 " fetch('/web/register', {method: 'POST', body: new URLSearchParams(new FormData(f))})"
                 " .then(function (r) { return r.json(); }).then(function (a) {"
                 "  if (a.code === 0) window.external.HtmlMsg(1, f.account.value);"
                 "  else document.getElementById('m').textContent = a.text; })"
                 " .catch(function () { document.getElementById('m').textContent = '网络错误，请重试'; });"
                 "});</script>"),
    "help": ("帮助", "<h1>游戏帮助</h1><p>登录后打开“比大小”，进入房间、坐下并点“准备”即可开局。"
             "牌大的一方赢得底注。</p>"),
    "service": ("客服", "<h1>客服中心</h1><p>演示中心的客服在线时间：全天。</p>"),
    "ticket": ("奖券", "<h1>奖券换礼品</h1><p>用奖券兑换礼品和金币。</p>"),
    "agent": ("代理", "<h1>代理中心</h1><p>演示中心暂无代理业务。</p>"),
    "home": ("官方网站", "<h1>游戏中心官方网站</h1><p>欢迎访问演示游戏中心。</p>"),
    "rechargecentre": ("充值中心", "<h1>充值中心</h1><p>演示中心不收取真实货币。</p>"),
    "news": ("新闻公告", "<h1>新闻公告</h1><ul><li>演示中心开放了快速赛。</li>"
             "<li>幸运轮盘上线。</li></ul>"),
    "findpassword": ("找回密码", "<h1>找回密码</h1><p>演示帐号的密码见 tests/fixtures/centre/"
                     "accounts.txt。</p>"),
    "findsafepassword": ("找回安全密码", "<h1>找回安全密码</h1><p>在银行里点“找回安全密码”，"
                         "获取验证码后即可设置新的安全密码。</p>"),
    "banklog": ("银行记录", "<h1>银行记录</h1><p>最近没有转账记录。</p>"),
    "bankinfo": ("银行说明", "<h1>银行说明</h1><p>存取金币需退出房间；转账需要安全密码。</p>"),
    "rule": ("规则", "<h1>比大小规则</h1><p>每人一张牌（1 到 13），依座位顺序出牌，"
             "牌大者赢得其他玩家的底注；同点先出者胜。</p>"),
    "bridge": ("bridge", "<h1>bridge</h1><script>"
               "document.addEventListener('mouseup', function (e) {"
               " window.external.HtmlMsg(20 + e.button, 'up'); });"
               "document.addEventListener('contextmenu', function () {"
               " window.external.HtmlMsg(30, 'menu'); });"
               "window.addEventListener('load', function () {"
               " window.external.HtmlMsg(7, '中文'); window.external.HtmlToLobbyMsg(3); });"
               "</script>"),
    # A page that changes itself: a left click turns its top band orange and, where the
    # page has window.external, reports HtmlMsg(40, "<clicks> <scroll offset>"); it is taller
    # than any view, its top band blue and the rest green.
    "state": ("state", "<div id='top' style='height:400px;background:#1E90FF'></div>"
              "<div style='height:3000px;background:#2E8B57'></div><script>"
              "var clicks = 0;"
              "document.addEventListener('mouseup', function (e) {"
              " if (e.button !== 0) return;"
              " clicks += 1;"
              " document.getElementById('top').style.background = '#FF8C00';"
              " if (window.external && typeof window.external.HtmlMsg === 'function')"
              "  window.external.HtmlMsg(40, clicks + ' ' + Math.round(window.scrollY)); });"
              "</script>"),
    "oversized": ("oversized", "<h1>oversized</h1><script>"
                  "window.addEventListener('load', function () {"
                  " window.external.HtmlMsg(8, 'x'.repeat(2 * 1024 * 1024));"
                  " window.external.HtmlMsg(8, '\u4e2d'.repeat(400000));"
                  " window.external.HtmlMsg(7, 'after'); window.external.HtmlToLobbyMsg(3); });"
                  "</script>"),
}


# The pages below /page/ that the lobby shows in its panels (name: title, body): the
# promotion and information pages of the configuration package and of the game list.
PAGES = {
    "righttop": ("推荐", "<h2>今日推荐</h2><p>新手场底注 10，来和演示玩家比大小吧。</p>"),
    "quickchg": ("快速充值", "<h1>快速充值</h1><p>演示中心不收取真实货币：金币可在银行存取，"
                 "或在“领金币”里领取。</p>"),
    "matchdetail": ("快速赛", "<h1>快速赛详情</h1><p>三人一桌，一局定胜负；报名后比赛开始时"
                    "自动入座。</p><p>冠军奖励 1000 金币。</p>"),
    "match": ("比赛", "<h1>比赛说明</h1><p>报名后等待开赛，系统会为您安排座位。</p>"),
    "notes": ("更新说明", "<h1>更新说明</h1><ul><li>大厅修复后会重新检查并下载全部模块。</li>"
              "<li>新增快速赛与幸运轮盘。</li></ul>"),
    "activity": ("游戏活动", "<h1>游戏活动</h1><p>本周每局胜利额外奖励经验，"
                 "快去房间里找演示玩家吧。</p>"),
    "vip": ("会员", "<h1>会员特权</h1><p>会员可以设置桌子密码并踢人。</p>"),
    "shop": ("商城", "<h1>商城</h1><p>道具请在大厅的“商城”里用金币购买。</p>"),
    "phone": ("话费", "<h1>话费兑换</h1><p>演示中心暂不提供话费兑换。</p>"),
    "prop": ("道具", "<h1>道具合成</h1><p>演示中心暂不提供道具合成。</p>"),
    "usersafe": ("帐号安全", "<h1>帐号安全</h1><p>请在银行里设置安全密码，并绑定手机或邮箱。</p>"),
    "brnn": ("百人牛牛", "<h1>百人牛牛</h1><p>演示中心没有这个游戏。</p>"),
    "rank": ("排行榜", "<h1>排行榜</h1><p>演示中心暂无排行。</p>"),
    "brnnlink": ("百人牛牛", "<h1>百人牛牛</h1><p>演示中心没有这个游戏。</p>"),
}


def page_html(title, body):
    return ("<!DOCTYPE html><html><head><meta charset='utf-8'><title>%s</title>"
            "<style>body{margin:0;padding:12px;font-family:sans-serif;background:#fff8e8}"
            "h1,h2{color:#b22}</style></head><body style='height:100vh'>%s</body></html>"
            % (title, body))


def read_link_token(token, key):
    """(user id, account bytes) of the token the lobby appends to its pages' links:
    Base64 of "<user id>|<account>" scrambled like the login's; None when it is not one."""
    if len(token) % 4 != 0:
        return None
    try:
        raw = xor(base64.b64decode(token, validate=True), key)
    except (ValueError, TypeError):
        return None
    uid, bar, account = raw.partition(b"|")
    if not bar or not uid.isdigit() or len(uid) > 10:
        return None
    return int(uid), account


def escaped(text):
    return (text.replace("&", "&amp;").replace("<", "&lt;").replace(">", "&gt;")
            .replace('"', "&quot;").replace("'", "&#39;"))


def bank_log_page(centre, token):
    """The bank log of the account the link names: its transfers in the machine's local time,
    as the lobby beside the centre shows the receipt of a transfer and every other time."""
    read = read_link_token(token, centre.key)
    log = centre.transfer_log(*read) if read else None
    title, head = WEB_PAGES["banklog"][0], "<h1>银行记录</h1>"
    if log is None:
        return page_html(title, head + "<p>无法识别您的帐号，请重新打开银行。</p>")
    if not log:
        return page_html(title, head + "<p>最近没有转账记录。</p>")
    rows = "".join(
        "<tr><td>%s</td><td>%s</td><td>%s (ID %d)</td><td>%s%d</td></tr>" % (
            time.strftime("%Y-%m-%d %H:%M", time.localtime(t["time"])),
            "转出" if t["out"] else "转入",
            escaped(t["name"].decode("gbk", errors="replace")), t["other"],
            "-" if t["out"] else "+", t["amount"]) for t in log)
    return page_html(title, head + "<table style='border-collapse:collapse' cellpadding='4'>"
                     "<tr><th>时间</th><th>类型</th><th>对方</th><th>金币</th></tr>%s</table>"
                     % rows)


def web_page(name):
    title, body = WEB_PAGES[name]
    return ("<!DOCTYPE html><html><head><meta charset='utf-8'><title>%s</title>"
            "<style>body{margin:0;padding:12px;font-family:sans-serif;background:#fff8e8}"
            "h1,h2{color:#b22}</style></head><body style='height:100vh'>%s</body></html>"
            % (title, body))


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def start(port=0, key=DEFAULT_KEY, fixtures=None, server_ports=None, areaid=1):
    """Starts the service on a thread of its own; returns (server, centre). `server_ports`
    maps "auth", "lobby", "signup" and "game" to the ports written into svr.ini and
    gamelist.lua. Stop it with server.shutdown() and server.server_close()."""
    fixtures = fixtures or fixtures_dir()
    ports = dict(server_ports or {})
    server = Server((HOST, port), Handler)
    web_port = server.server_address[1]
    values = {
        "host": HOST,
        "webport": web_port,
        "authport": ports.get("auth", 0),
        "lobbyport": ports.get("lobby", 0),
        "signupport": ports.get("signup", 0),
        "gameport": ports.get("game", 0),
        "areaid": areaid,
    }
    key_bytes = key.encode("latin-1") if isinstance(key, str) else bytes(key)
    updates, font_checksums = build_updates(fixtures)
    centre = Centre(key_bytes, load_accounts(os.path.join(fixtures, "accounts.txt")),
                    build_package(fixtures, values, font_checksums), updates)
    centre.port = web_port
    server.centre = centre
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server, centre


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--key", default=DEFAULT_KEY)
    parser.add_argument("--fixtures", default=fixtures_dir())
    parser.add_argument("--auth-port", type=int, default=0)
    parser.add_argument("--lobby-port", type=int, default=0)
    parser.add_argument("--signup-port", type=int, default=0)
    parser.add_argument("--game-port", type=int, default=0)
    parser.add_argument("--areaid", type=int, default=1)
    parser.add_argument("--write-package", metavar="FILE")
    parser.add_argument("--token", nargs="+", metavar="HEX")
    args = parser.parse_args(argv)

    if args.token:
        key = args.key.encode("latin-1")
        for text in args.token:
            raw = bytes.fromhex(text)[:1024]  # at most 1024 bytes are scrambled
            print(base64.b64encode(xor(raw, key)).decode())
        return 0

    ports = {"auth": args.auth_port, "lobby": args.lobby_port,
             "signup": args.signup_port, "game": args.game_port}
    server, centre = start(args.port, args.key, args.fixtures, ports, args.areaid)
    if args.write_package:
        server.shutdown()
        server.server_close()
        with open(args.write_package, "wb") as f:
            f.write(centre.package)
        return 0

    centre.emit("PORT %d" % centre.port)
    for line in sys.stdin:
        if line.strip() == "quit":
            break
    server.shutdown()
    server.server_close()
    return 0


if __name__ == "__main__":
    if __package__ in (None, ""):
        sys.path.insert(0, os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
    sys.exit(main())
