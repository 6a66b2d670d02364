"""The baseline of signin_bench: the least a client must do to sign in at the local game
centre (tests/peers/gamecentre/centre.py), step for step the lobby's chain:

  1. web login: GET <link><token>, read the JSON answer and the package link in it;
  2. configuration: GET <package link>updates.zip, unpack it into the program folder and
     take config_temp.ini over as config.ini; read the servers from svr.ini;
  3. authentication: connect, version handshake, MSGAUTHLOGIN, wait for MSGAUTHLOGINRE,
     close the link;
  4. lobby: connect, version handshake, MSGLSLOGIN, wait for its MSGRESULT.

  python3 signin_minimal.py --link URL --folder DIR [--account A] [--password P] [--key K]

It prints "READY", then signs in once for every line it reads ("go") and answers
"DONE <microseconds>" (from the web login's request to the lobby login's answer) or
"FAIL <step>". It ends when its input closes.
"""

import argparse
import base64
import configparser
import json
import os
import socket
import sys
import time
import urllib.request
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "peers"))
from gamecentre import link, records, webcentre  # noqa: E402

MSGRESULT = 10
MSGAUTHLOGIN = 10001
MSGAUTHLOGINRE = 10002
MSGLSLOGIN = 11001


class Failed(Exception):
    pass


def fetch(url):
    with urllib.request.urlopen(url, timeout=60) as answer:
        return answer.read()


def address(svr, section, key):
    host, port = svr.get(section, key).split(":")
    return host, int(port)


class Link:
    """One blocking link: the version handshake, then messages."""

    def __init__(self, where, key):
        self.key = key
        self.sock = socket.create_connection(where, timeout=60)
        self.sock.setsockopt(socket.IPPROTO_TCP, socket.TCP_NODELAY, 1)
        self.framer = link.Framer(key)
        self.pending = []
        self.sock.sendall(link.version_packet(key))
        self.wait_for(link.LINK_VERSION)

    def send(self, msg_id, fields, value):
        self.sock.sendall(link.packet(msg_id, records.encode(fields, value), self.key))

    def wait_for(self, msg_id):
        while True:
            while self.pending:
                ptype, body, _, _ = self.pending.pop(0)
                if ptype == msg_id:
                    return body
            data = self.sock.recv(65536)
            if not data:
                raise Failed("closed")
            self.pending += self.framer.feed(data)

    def close(self):
        self.sock.close()


def login_data(account, digest, uid=0, token=b"\0" * 16):
    return {"account": account, "areaId": 0, "userId": uid, "value": 0,
            "passwordHash": digest.encode("ascii"), "machineCode": b"", "token": token}


def sign_in(args, key):
    account = args.account.encode("gbk")
    digest = webcentre.digest(args.password.encode("gbk"))
    # 1.
    answer = json.loads(fetch(args.link + webcentre.make_token(account, digest, key)))
    if answer.get("status") != 0:
        raise Failed("weblogin")
    package_link = webcentre.xor(base64.b64decode(answer["url"]), key).decode("ascii")
    # 2.
    archive = os.path.join(args.folder, "updates.zip")
    with open(archive, "wb") as out:
        out.write(fetch(package_link + "updates.zip"))
    with zipfile.ZipFile(archive) as z:
        z.extractall(args.folder)
    os.replace(os.path.join(args.folder, "config_temp.ini"),
               os.path.join(args.folder, "config.ini"))
    svr = configparser.ConfigParser(strict=False, interpolation=None)
    svr.read(os.path.join(args.folder, "svr.ini"), encoding="gbk")
    # 3.
    auth = Link(address(svr, "authsvr", "adress"), key)
    auth.send(MSGAUTHLOGIN, records.SENT[MSGAUTHLOGIN][1],
              {"value": 0, "login": login_data(account, digest)})
    re, _ = records.decode(records.RECEIVED[MSGAUTHLOGINRE][1], auth.wait_for(MSGAUTHLOGINRE))
    auth.close()
    if re["reason"] != 0:
        raise Failed("auth")
    # 4.
    lobby = Link(address(svr, "lobbysvr", "adress0"), key)
    lobby.send(MSGLSLOGIN, records.SENT[MSGLSLOGIN][1],
               login_data(account, digest, re["userValue"], re["token"]))
    while True:
        result, _ = records.decode(records.RECEIVED[MSGRESULT][1], lobby.wait_for(MSGRESULT))
        if result["request"] == MSGLSLOGIN:
            break
    lobby.close()
    if result["code"] != 0:
        raise Failed("lobby")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--link", required=True)
    parser.add_argument("--folder", required=True)
    parser.add_argument("--account", default="player1")
    parser.add_argument("--password", default="123456")
    parser.add_argument("--key", default=webcentre.DEFAULT_KEY)
    args = parser.parse_args()
    key = args.key.encode("latin-1")
    print("READY", flush=True)
    for _ in sys.stdin:
        start = time.perf_counter()
        try:
            sign_in(args, key)
        except (Failed, OSError, ValueError, KeyError) as e:
            print("FAIL %s" % str(e).replace("\n", " "), flush=True)
            continue
        print("DONE %d" % int((time.perf_counter() - start) * 1e6), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
