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
import sys
import urllib.request
import zipfile

from minimal_client import MSGRESULT, Failed, Link, serve  # beside this file
from gamecentre import records, webcentre  # on the path minimal_client gives

MSGAUTHLOGIN = 10001
MSGAUTHLOGINRE = 10002
MSGLSLOGIN = 11001


def fetch(url):
    with urllib.request.urlopen(url, timeout=60) as answer:
        return answer.read()


def address(svr, section, key):
    host, port = svr.get(section, key).split(":")
    return host, int(port)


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
    auth.send(MSGAUTHLOGIN, {"value": 0, "login": login_data(account, digest)})
    re, _ = records.decode(records.RECEIVED[MSGAUTHLOGINRE][1], auth.wait_for(MSGAUTHLOGINRE))
    auth.close()
    if re["reason"] != 0:
        raise Failed("auth")
    # 4.
    lobby = Link(address(svr, "lobbysvr", "adress0"), key)
    lobby.send(MSGLSLOGIN, login_data(account, digest, re["userValue"], re["token"]))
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
    return serve(parser, sign_in)


if __name__ == "__main__":
    sys.exit(main())
