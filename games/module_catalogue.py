#!/usr/bin/env python3
"""Writes the module catalogue of a program folder: "versioncombine.zip" holding
"versioncombine.xml" (GBK), one module per sample game built into the folder's games/.

The sample games are built with the lobby and installed with it, so their catalogue
entries carry no checksum: an installation whose "config/versions.dat" has recorded none
for them is current, and the lobby's module check lets the player into their rooms.

Usage: module_catalogue.py <zip path> <version>
"""
import os
import sys
import zipfile
from xml.sax.saxutils import quoteattr

# key, name (the game list's class names), type
GAMES = [
    ("tablesample", "比大小", "1"),
    ("zelpo", "录像比大小", "1"),
    ("exesample", "示例程序", "1"),
]


def catalogue(version):
    lines = ['<?xml version="1.0" encoding="GBK"?>', "<modules>"]
    for key, name, kind in GAMES:
        attributes = {
            "key": key,
            "name": name,
            "type": kind,
            "desc": "",
            "localpath": "games\\%s\\" % key,
            "netpath": "",
            "temppath": "Update\\Temp\\",
        }
        text = " ".join("%s=%s" % (k, quoteattr(v)) for k, v in attributes.items())
        lines.append("  <module %s>" % text)
        lines.append('    <versions version=%s checksum=""/>' % quoteattr(version))
        lines.append("  </module>")
    lines.append("</modules>")
    return ("\r\n".join(lines) + "\r\n").encode("gbk")


def main():
    if len(sys.argv) != 3:
        sys.stderr.write(__doc__)
        return 2
    path, version = sys.argv[1], sys.argv[2]
    # A fixed time stamp: the same sources give the same bytes.
    entry = zipfile.ZipInfo("versioncombine.xml", date_time=(2000, 1, 1, 0, 0, 0))
    entry.compress_type = zipfile.ZIP_DEFLATED
    with zipfile.ZipFile(path + ".part", "w") as archive:
        archive.writestr(entry, catalogue(version))
    # Replaced whole, so a lobby starting meanwhile never reads half a file.
    os.replace(path + ".part", path)
    return 0


if __name__ == "__main__":
    sys.exit(main())
