"""The download servers of the game centre, for the updater's tests: update lists and zips
over HTTP, and the builder of an update from a folder of files. Loopback only, Python 3
standard library only.

Building (prints "LIST <md5 of the XML>" and one "ZIP <relative path> <size> <md5>" per zip):
  updateserver.py build --src DIR --out DIR --key KEY [--version V]
                        [--package NAME=REL[,REL...]]   files that travel in a zip package
                        [--wrong-md5 REL]               the list gives a wrong MD5 for REL
                        [--upper-md5 REL]               the list gives REL's MD5 upper case
                        [--upper-zip-md5 REL]           ... and the MD5 of REL's own zip
                        [--hostile-name NAME]           one more listed file of that name
                        [--hostile-folder NAME]         one more folder of that name
                        [--hostile-entry ENTRY]         REL's own zip carries ENTRY instead
                        [--executable REL]              REL's zip records it executable

  The update's files come from --src (relative paths with '/'); --out receives
  KEY.xml.zip (holding KEY.xml), every file's own zip at its folder path + name + ".zip"
  (holding the file under its name) and every package's zip NAME.zip (holding its files
  under their folder paths joined with '\\'). Texts of the list are GBK.

List format (written from the updater's reading of it):
  <Update Name=.. AppKey=KEY Version=V InstallPath="" NetPath="" TempPath="">
    <Directory>                                  the top folder
      <File Name Size MD5 ZipSize ZipMD5/>       files of the top folder
      <Directory Name=sub> ... </Directory>      nested folders
      <ZipPackages><Package Name Size MD5><File MD5/>...</Package></ZipPackages>
    </Directory>
  </Update>

Serving:
  updateserver.py serve --root DIR [--quiet]
prints "PORT <n>" and then "GET <path> <status> <bytes sent>" per answered request (not
with --quiet, for callers that do not read them). Commands
on standard input, one a line, each answered by "OK" after it took effect:
  fail PREFIX            paths starting with PREFIX ("/" for all) answer 404
  drop PREFIX            the connection is closed without an answer
  stall PREFIX           half of the body is sent, then nothing until "release" or the end
  trickle PREFIX N MS    the body goes out N bytes at a time, MS milliseconds apart
  corrupt PREFIX         one byte of the body is changed (same size, wrong digest)
  release                stalled answers end (their connection is closed)
  clear                  no more rules
  ping                   answers "PONG"
It ends when its standard input closes or reads "quit".
"""

import argparse
import hashlib
import http.server
import io
import os
import socketserver
import sys
import threading
import time
import urllib.parse
import zipfile
from xml.sax.saxutils import quoteattr

HOST = "127.0.0.1"


def md5_of(data):
    return hashlib.md5(data).hexdigest()


def zip_bytes(entries, mode=0o644):
    """A zip of (name, data) pairs; names are str ('\\' kept as it is); every entry
    records the permission bits `mode`."""
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w", zipfile.ZIP_DEFLATED) as archive:
        for name, data in entries:
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.compress_type = zipfile.ZIP_DEFLATED
            info.external_attr = mode << 16
            archive.writestr(info, data)
    return buffer.getvalue()


def write_file(path, data):
    os.makedirs(os.path.dirname(path) or ".", exist_ok=True)
    with open(path, "wb") as out:
        out.write(data)


def collect(src):
    """Relative '/' paths of every file under src, sorted."""
    found = []
    for folder, dirs, files in os.walk(src):
        dirs.sort()
        for name in sorted(files):
            found.append(os.path.relpath(os.path.join(folder, name), src).replace(os.sep, "/"))
    return sorted(found)


def build(args, out=sys.stdout):
    packages = {}
    for spec in args.package or []:
        name, _, members = spec.partition("=")
        packages[name] = [m for m in members.split(",") if m]
    in_package = {rel: name for name, members in packages.items() for rel in members}
    files = collect(args.src)
    data = {rel: open(os.path.join(args.src, rel), "rb").read() for rel in files}

    # Own zips of the files that do not travel in a package.
    zips = {}
    for rel in files:
        if rel in in_package:
            continue
        entry = os.path.basename(rel)
        if args.hostile_entry and rel == args.hostile_entry[0]:
            entry = args.hostile_entry[1]
        mode = 0o755 if rel in (getattr(args, "executable", None) or []) else 0o644
        zips[rel + ".zip"] = zip_bytes([(entry, data[rel])], mode)
    for name, members in packages.items():
        zips[name + ".zip"] = zip_bytes([(m.replace("/", "\\"), data[m]) for m in members])

    # The tree of folders for the XML.
    tree = {"dirs": {}, "files": []}
    for rel in files:
        node = tree
        parts = rel.split("/")
        for part in parts[:-1]:
            node = node["dirs"].setdefault(part, {"dirs": {}, "files": []})
        node["files"].append(rel)

    def file_md5(rel):
        digest = md5_of(data[rel])
        if rel in (args.wrong_md5 or []):
            digest = md5_of(data[rel] + b"x")
        if rel in (args.upper_md5 or []):
            digest = digest.upper()
        return digest

    def zip_md5(rel):
        own = zips.get(rel + ".zip", b"")
        digest = md5_of(own) if own else ""
        return digest.upper() if rel in (args.upper_zip_md5 or []) else digest

    def file_xml(rel, indent):
        own = zips.get(rel + ".zip", b"")
        name = rel.rsplit("/", 1)[-1]
        return "%s<File Name=%s Size=\"%d\" MD5=\"%s\" ZipSize=\"%d\" ZipMD5=\"%s\"/>\n" % (
            indent, quoteattr(name), len(data[rel]), file_md5(rel), len(own), zip_md5(rel))

    def dir_xml(node, indent):
        text = ""
        for rel in node["files"]:
            text += file_xml(rel, indent)
        for name, child in sorted(node["dirs"].items()):
            text += "%s<Directory Name=%s>\n" % (indent, quoteattr(name))
            text += dir_xml(child, indent + "  ")
            text += "%s</Directory>\n" % indent
        return text

    body = dir_xml(tree, "    ")
    for name in args.hostile_name or []:
        body += "    <File Name=%s Size=\"1\" MD5=\"%s\" ZipSize=\"1\" ZipMD5=\"%s\"/>\n" % (
            quoteattr(name), "0" * 32, "0" * 32)
    for name in args.hostile_folder or []:
        body += ("    <Directory Name=%s><File Name=\"x.txt\" Size=\"1\" MD5=\"%s\" "
                 "ZipSize=\"1\" ZipMD5=\"%s\"/></Directory>\n") % (quoteattr(name), "0" * 32,
                                                                   "0" * 32)
    if packages:
        body += "    <ZipPackages>\n"
        for name, members in packages.items():
            blob = zips[name + ".zip"]
            body += "      <Package Name=%s Size=\"%d\" MD5=\"%s\">\n" % (
                quoteattr(name), len(blob), md5_of(blob))
            for rel in members:
                body += "        <File MD5=\"%s\"/>\n" % md5_of(data[rel])
            body += "      </Package>\n"
        body += "    </ZipPackages>\n"
    xml = ("<?xml version=\"1.0\" encoding=\"GBK\"?>\n"
           "<Update Name=%s AppKey=%s Version=%s InstallPath=\"\" NetPath=\"\" TempPath=\"\">\n"
           "  <Directory>\n%s  </Directory>\n</Update>\n") % (
               quoteattr(args.key), quoteattr(args.key), quoteattr(args.version), body)
    xml_bytes = xml.encode("gbk")

    os.makedirs(args.out, exist_ok=True)
    write_file(os.path.join(args.out, args.key + ".xml.zip"),
               zip_bytes([(args.key + ".xml", xml_bytes)]))
    for rel, blob in sorted(zips.items()):
        write_file(os.path.join(args.out, rel), blob)
    print("LIST %s" % md5_of(xml_bytes), file=out)
    for rel, blob in sorted(zips.items()):
        print("ZIP %s %d %s" % (rel, len(blob), md5_of(blob)), file=out)


class Rules:
    def __init__(self):
        self.lock = threading.Lock()
        self.rules = []  # (kind, prefix, args)
        self.released = threading.Event()

    def add(self, kind, prefix, *extra):
        with self.lock:
            self.rules.append((kind, prefix, extra))
            if kind == "stall":
                self.released.clear()

    def clear(self):
        with self.lock:
            self.rules = []

    def find(self, path):
        with self.lock:
            for kind, prefix, extra in reversed(self.rules):
                if path.startswith(prefix):
                    return kind, extra
        return None, ()


def make_handler(root, rules, emit):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def do_GET(self):
            raw = urllib.parse.urlsplit(self.path).path
            path = urllib.parse.unquote_to_bytes(raw).decode("gbk", "replace")
            kind, extra = rules.find(path)
            if kind == "drop":
                emit("GET %s drop 0" % path)
                self.close_connection = True
                self.connection.shutdown(2)
                return
            local = os.path.normpath(os.path.join(root, path.lstrip("/")))
            if (kind == "fail" or not local.startswith(os.path.abspath(root))
                    or not os.path.isfile(local)):
                self.send_response(404)
                self.send_header("Content-Length", "0")
                self.end_headers()
                emit("GET %s 404 0" % path)
                return
            body = open(local, "rb").read()
            if kind == "corrupt" and body:
                body = bytes([body[0] ^ 0xFF]) + body[1:]
            self.send_response(200)
            self.send_header("Content-Type", "application/zip")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            sent = 0
            try:
                if kind == "stall":
                    half = len(body) // 2
                    self.wfile.write(body[:half])
                    self.wfile.flush()
                    emit("STALL %s %d" % (path, half))
                    rules.released.wait()
                    self.close_connection = True
                    return
                if kind == "trickle":
                    step, pause = int(extra[0]), int(extra[1]) / 1000.0
                    while sent < len(body):
                        self.wfile.write(body[sent:sent + step])
                        self.wfile.flush()
                        sent += len(body[sent:sent + step])
                        time.sleep(pause)
                else:
                    self.wfile.write(body)
                    sent = len(body)
            except (BrokenPipeError, ConnectionResetError):
                emit("GET %s cut %d" % (path, sent))
                self.close_connection = True
                return
            emit("GET %s 200 %d" % (path, sent))

    return Handler


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def serve(args):
    lock = threading.Lock()

    def emit(line):
        if args.quiet and not line.startswith(("PORT", "PONG", "OK", "ERROR")):
            return
        with lock:
            sys.stdout.write(line + "\n")
            sys.stdout.flush()

    rules = Rules()
    server = Server((HOST, args.port), make_handler(os.path.abspath(args.root), rules, emit))
    threading.Thread(target=server.serve_forever, daemon=True).start()
    emit("PORT %d" % server.server_address[1])
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        command = words[0]
        if command == "quit":
            break
        if command == "ping":
            emit("PONG")
            continue
        if command in ("fail", "drop", "stall", "corrupt") and len(words) == 2:
            rules.add(command, words[1])
        elif command == "trickle" and len(words) == 4:
            rules.add(command, words[1], words[2], words[3])
        elif command == "release":
            rules.released.set()
        elif command == "clear":
            rules.clear()
            rules.released.set()
        else:
            emit("ERROR %s" % line.strip())
            continue
        emit("OK")
    rules.released.set()
    server.shutdown()


def main(argv=None):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = parser.add_subparsers(dest="command", required=True)
    b = sub.add_parser("build")
    b.add_argument("--src", required=True)
    b.add_argument("--out", required=True)
    b.add_argument("--key", required=True)
    b.add_argument("--version", default="1.0.0")
    b.add_argument("--package", action="append")
    b.add_argument("--wrong-md5", action="append")
    b.add_argument("--upper-md5", action="append")
    b.add_argument("--upper-zip-md5", action="append")
    b.add_argument("--hostile-name", action="append")
    b.add_argument("--hostile-folder", action="append")
    b.add_argument("--hostile-entry", nargs=2)
    b.add_argument("--executable", action="append")
    s = sub.add_parser("serve")
    s.add_argument("--root", required=True)
    s.add_argument("--port", type=int, default=0)
    s.add_argument("--quiet", action="store_true")
    args = parser.parse_args(argv)
    if args.command == "build":
        build(args)
    else:
        serve(args)


if __name__ == "__main__":
    main()
