"""Lists far larger than any real one, which a configuration package can still carry, for
the lobby's bounds at sign-in. Python 3 standard library only.

- The face list: each skin's "gif/config.ini" ("resource/" and "res/") of 16 MiB, the most
  an INI file the lobby reads may have: section [config] with "num" of a million and
  "key<n>=[:<n>],<n>.gif" lines up to the size. A real one has a few hundred lines.
- The game list: the stock list's classes, then as many more as a count may name (999
  classes), each naming 999 table rooms. The rooms of a class are one table, so that the
  script stays within the interpreter's memory: a real list has tens of classes with a
  handful of rooms each.

package_with() replaces or adds files of a package (the zip the web service serves).
"""

import io
import zipfile

FACE_LIST_BYTES = 16 << 20
FACE_LISTS = ("resource/gif/config.ini", "res/gif/config.ini")
LISTED_MAX = 999  # the largest count a game list's names spell ("class999")


def face_list(size=FACE_LIST_BYTES):
    """A face list of at most `size` bytes (GBK, CRLF), as ReadFaceLines reads it."""
    out = io.BytesIO()
    out.write(b"[config]\r\nnum=1000000\r\n")
    n = 0
    while True:
        line = b"key%d=[:%d],%d.gif\r\n" % (n, n, n % 8 + 1)
        if out.tell() + len(line) > size:
            break
        out.write(line)
        n += 1
    return out.getvalue()


def game_list(stock_text, classes=LISTED_MAX, rooms=LISTED_MAX):
    """The stock game list `stock_text` (its classes first) followed by a loop that adds
    classes up to `classes`, each with `rooms` rooms."""
    # Each class is made whole by one constructor that names all its rooms: grown a room at
    # a time, its table's regrowths would spend much of the script's own time limit in a
    # sanitizer build, and the list is meant to test the reading.
    room_fields = "".join("\n      roominfo%02d = room," % j for j in range(1, rooms + 1))
    return stock_text + """
-- Far past any real list: classes up to %(classes)d, each naming %(rooms)d table rooms.
do
  local first = classnum + 1
  classnum = %(classes)d
  for i = first, %(classes)d do
    local room = {
      itemid = 0, roomid = 100000 + i, roomname = "房间" .. i, gameid = 1, filetype = 0,
      gamekey = "tablesample", gamename = "比大小", roomtype = 1, matchtype = 0,
      broot = false, bhot = false, tally = 10, ratio = "底注10", needgold = "1000",
      tablenum = 20, playernum = 3, total = 300, expterm = "", expreward = "",
      matchdetailedlink = "", roomsvrip = "127.0.0.1", roomsvrport = 1,
      welcome = "欢迎", activity = false,
    }
    _G[string.format("class%%02d", i)] = {
      id = 10000 + i, type = 2, classname = "游戏" .. i, pic = "game" .. i .. ".png",
      gamekey = "tablesample", opentype = 0, roomnum = %(rooms)d, rulelink = "",%(room_fields)s
    }
  end
end
""" % {"classes": classes, "rooms": rooms, "room_fields": room_fields}


def package_with(package, files):
    """The package (zip bytes) with `files` ({name: bytes}) in place of its own entries of
    those names, or added."""
    source = zipfile.ZipFile(io.BytesIO(package))
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", zipfile.ZIP_DEFLATED) as z:
        for info in source.infolist():
            if info.filename not in files:
                z.writestr(info, source.read(info.filename))
        for name, data in files.items():
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 2, 3, 4, 6))
            info.compress_type = zipfile.ZIP_DEFLATED
            z.writestr(info, data)
    return out.getvalue()
