"""The module catalogue that the test centre's configuration package carries
("versioncombine.zip" holding "versioncombine.xml", GBK) and the one update it serves: the
font package "微软雅黑字体包" (key "res"), so that the lobby's font check can be walked.
Python 3 standard library only.

The catalogue lists the game list's classes as modules (key, class name, type "1", the
games' folder, no checksum: installed with the lobby, they are current) and the font
package: key "res", installed into "Font\\res\\" (the catalogue's folders are parents: the updater
adds the key to each), its update list at "update/" + key + "/" below the
package link the web login hands out, its checksum the MD5 of that list. A lobby whose
"config/versions.dat" has not recorded that checksum for "res" asks the updater for it; the
updater downloads "update/res/res.xml.zip" and the program "Font" from the web service
(webcentre.py) and installs it as "Font/res/Font".
"""

import hashlib
import io
import os
import re
import zipfile
from argparse import Namespace
from xml.sax.saxutils import quoteattr

if __package__ in (None, ""):
    from gamecentre import updateserver  # noqa: E402
else:
    from . import updateserver

FONT_KEY = "res"
FONT_NAME = "微软雅黑字体包"
FONT_NETPATH = "update/"
FONT_VERSION = "1.0.0.1"
TEMP_PATH = "Update\\Temp\\"


def build_update(fixtures, out):
    """Writes the font package's update (list and zips) into the folder `out`; returns the
    MD5 of the list's zip, the catalogue's checksum of the package."""
    args = Namespace(src=os.path.join(fixtures, "font"), out=out, key=FONT_KEY,
                     version=FONT_VERSION, package=None, wrong_md5=None, upper_md5=None,
                     upper_zip_md5=None, hostile_name=None, hostile_folder=None,
                     hostile_entry=None, executable=["Font"])
    updateserver.build(args, out=io.StringIO())
    with open(os.path.join(out, FONT_KEY + ".xml.zip"), "rb") as f:
        return hashlib.md5(f.read()).hexdigest()


def games_of(gamelist_text):
    """(key, class name) of every class of a game list, in order; a class whose game key an
    earlier class has (the matches' class plays the sample game) is the same module."""
    out = []
    for block in re.findall(r"class\d+\s*=\s*\{(.*?)\n\}", gamelist_text, re.S):
        key = re.search(r'^\s*gamekey\s*=\s*"([^"]*)"', block, re.M)
        name = re.search(r'^\s*classname\s*=\s*"([^"]*)"', block, re.M)
        if key and name and all(key.group(1) != k for k, _ in out):
            out.append((key.group(1), name.group(1)))
    return out


def module_xml(key, name, kind, localpath, netpath, version, checksum):
    attributes = {"key": key, "name": name, "type": kind, "desc": "",
                  "localpath": localpath, "netpath": netpath, "temppath": TEMP_PATH}
    text = " ".join("%s=%s" % (k, quoteattr(v)) for k, v in attributes.items())
    return ["  <module %s>" % text,
            "    <versions version=%s checksum=%s/>" % (quoteattr(version), quoteattr(checksum)),
            "  </module>"]


def catalogue_zip(gamelist_text, font_checksum):
    """versioncombine.zip as bytes."""
    version = re.search(r'^version\s*=\s*"([^"]*)"', gamelist_text, re.M)
    version = version.group(1) if version else ""
    lines = ['<?xml version="1.0" encoding="GBK"?>', "<modules>"]
    for key, name in games_of(gamelist_text):
        lines += module_xml(key, name, "1", "games\\", "", version, "")
    lines += module_xml(FONT_KEY, FONT_NAME, FONT_KEY, "Font\\", FONT_NETPATH, FONT_VERSION,
                        font_checksum)
    lines.append("</modules>")
    xml = ("\r\n".join(lines) + "\r\n").encode("gbk")
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        info = zipfile.ZipInfo("versioncombine.xml", date_time=(2024, 1, 2, 3, 4, 6))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, xml)
    return out.getvalue()
