"""The module catalogue that the test centre's configuration package carries
("versioncombine.zip" holding "versioncombine.xml", GBK) and the one update it serves: the
font package "微软雅黑字体包" (key "res"), so that the lobby's font check can be walked.
Python 3 standard library only.

The catalogue lists the game list's classes as modules (key, class name, type "1", the
games' folder "games\\", no checksum: installed with the lobby, they are current) and the font
package: key "res" with one required part, key "Font". The lobby's update client makes each
part's folders from the catalogue's folders followed by the part's key, so "res" (localpath
"Font\\") installs its data, a fontconfig alias, into "Font\\res\\", and "Font" (localpath "")
its installer into "Font\\", where the lobby starts "Font\\Font.exe". Each part's update list
lies at netpath "update/" + key + "/" below the package link the web login hands out, and
its checksum is the MD5 of that list. A lobby whose "config/versions.dat" has not recorded
those checksums asks the updater for the package; the updater downloads
"update/res/res.xml.zip" and "update/Font/Font.xml.zip" with their files from the web
service (webcentre.py).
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
INSTALLER_KEY = "Font"
FONT_NAME = "微软雅黑字体包"
FONT_NETPATH = "update/"
FONT_VERSION = "1.0.0.1"
TEMP_PATH = "Update\\Temp\\"


def build_update(fixtures, out):
    """Writes the font package's updates into the folder `out`, one folder per part (its
    key): list and zips. Returns {key: MD5 of the part's list zip}, the catalogue's
    checksums."""
    checksums = {}
    for key, executable in ((FONT_KEY, []), (INSTALLER_KEY, ["Font"])):
        folder = os.path.join(out, key)
        os.makedirs(folder)
        args = Namespace(src=os.path.join(fixtures, "font", key), out=folder, key=key,
                         version=FONT_VERSION, package=None, wrong_md5=None, upper_md5=None,
                         upper_zip_md5=None, hostile_name=None, hostile_folder=None,
                         hostile_entry=None, executable=executable)
        updateserver.build(args, out=io.StringIO())
        with open(os.path.join(folder, key + ".xml.zip"), "rb") as f:
            checksums[key] = hashlib.md5(f.read()).hexdigest()
    return checksums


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


def module_xml(key, name, kind, localpath, netpath, version, checksum, required=(),
               indent="  "):
    attributes = {"key": key, "name": name, "type": kind, "desc": "",
                  "localpath": localpath, "netpath": netpath, "temppath": TEMP_PATH}
    text = " ".join("%s=%s" % (k, quoteattr(v)) for k, v in attributes.items())
    lines = ["%s<module %s>" % (indent, text),
             "%s  <versions version=%s checksum=%s/>" % (indent, quoteattr(version),
                                                        quoteattr(checksum))]
    if required:
        lines.append(indent + "  <reqmodules>")
        for part in required:
            lines += module_xml(*part, indent=indent + "    ")
        lines.append(indent + "  </reqmodules>")
    return lines + [indent + "</module>"]


def catalogue_zip(gamelist_text, font_checksums=None):
    """versioncombine.zip as bytes."""
    version = re.search(r'^version\s*=\s*"([^"]*)"', gamelist_text, re.M)
    version = version.group(1) if version else ""
    lines = ['<?xml version="1.0" encoding="GBK"?>', "<modules>"]
    for key, name in games_of(gamelist_text):
        lines += module_xml(key, name, "1", "games\\", "", version, "")
    checksums = font_checksums or {}
    installer = (INSTALLER_KEY, FONT_NAME, FONT_KEY, "", FONT_NETPATH, FONT_VERSION,
                 checksums.get(INSTALLER_KEY, ""))
    lines += module_xml(FONT_KEY, FONT_NAME, FONT_KEY, "Font\\", FONT_NETPATH, FONT_VERSION,
                        checksums.get(FONT_KEY, ""), [installer])
    lines.append("</modules>")
    xml = ("\r\n".join(lines) + "\r\n").encode("gbk")
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        info = zipfile.ZipInfo("versioncombine.xml", date_time=(2024, 1, 2, 3, 4, 6))
        info.compress_type = zipfile.ZIP_DEFLATED
        z.writestr(info, xml)
    return out.getvalue()
