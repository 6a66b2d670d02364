"""Every message record of the server protocol, in wire order, both directions.

A record is a list of fields. Values are nested: ints, bytes for texts and raw blocks,
lists for runs of int32 and for counted arrays, dicts for sub-records. `flatten` turns a
decoded value into "path value" pairs (ints in decimal, bytes in hex), e.g.
"users[1].gameInfo.value[9]".

Counted arrays: a count "within" 0..max is refused outside that range; a "clamp" count is
cut to 0..max (the rest of the body is then left unread)."""

from .codec import CodecError, Reader, Writer


# ----------------------------------------------------------------------------- fields
class I32:
    width = "i32"

    def __init__(self, name, choose=None):
        self.name, self.choose = name, choose


class I16(I32):
    width = "i16"


class U8(I32):
    width = "u8"


class I64(I32):
    """Eight raw bytes holding one little-endian 64-bit value."""
    width = "i64"


class Ints:
    """n int32 stored as name[0..n-1]; `order` lists the record index of each wire slot."""

    def __init__(self, name, n, order=None):
        self.name, self.n = name, n
        self.order = order or list(range(n))


class Text:
    def __init__(self, name, size, bound=None):
        self.name, self.size = name, size
        self.bound = bound if bound is not None else size


class Raw:
    def __init__(self, name, n):
        self.name, self.n = name, n


class Sub:
    def __init__(self, name, fields):
        self.name, self.fields = name, fields


class Array:
    """A count (i32 or i16), then count items: an item is a field list, "i32" or a Text."""

    def __init__(self, count, width, policy, maximum, items, item):
        self.count, self.width, self.policy = count, width, policy
        self.maximum, self.items, self.item = maximum, items, item


class Data:
    """An int32 length, then that many raw bytes."""

    def __init__(self, length, policy, maximum, data):
        self.length, self.policy, self.maximum, self.data = length, policy, maximum, data


class If:
    def __init__(self, test, fields, other=()):
        self.test, self.fields, self.other = test, fields, list(other)


# ------------------------------------------------------------------------- sub-records
PLAYER_BASE_INFO = [Text("text", 64), Text("nickname", 21), U8("sex"), Ints("value", 8)]
# The record's fifth value travels seventh.
PLAYER_VALUE = [Ints("value", 9, order=[0, 1, 2, 3, 5, 6, 4, 7, 8])]
PLAYER_GAME_INFO = [Ints("value", 17)]
TABLE_RULE = [I32("flags"), U8("option[0]"), U8("option[1]"), U8("option[2]"),
              Ints("limit", 4), Text("password", 16), Ints("extra", 3)]
# The rule the lobby sends keeps its password in a 16-byte field that a 16-byte password
# fills without a terminator; the request carries the bytes up to the first zero, at most
# 16. A rule read back from a server stays a 16-byte field with its terminator.
TABLE_RULE_SENT = [f if getattr(f, "name", "") != "password" else Text("password", 17)
                   for f in TABLE_RULE]
USER_INFO = [
    I32("areaId"), I32("userId"), Text("nickname", 21), U8("sex"), Ints("value", 5),
    U8("kind", choose=0),
    If(lambda r: r["kind"] == 0,
       [Sub("gameInfo", PLAYER_GAME_INFO), Sub("rule", TABLE_RULE)],
       [Ints("seat", 6)]),
]
TABLE_INFO = [I32("value0"), I32("value1"), U8("flag"), Text("text", 80), Ints("extra", 5)]
TASK_INFO = [
    I32("mask", choose=0x2F),
    Ints("task", 7),
    If(lambda r: r["mask"] & 0x01, [Ints("bit1", 2)]),
    If(lambda r: r["mask"] & 0x02, [Ints("bit2", 3)]),
    If(lambda r: r["mask"] & 0x04, [Ints("progress", 7)]),
    If(lambda r: r["mask"] & 0x08, [Ints("bit8", 4)]),
    If(lambda r: r["mask"] & 0x20, [Ints("bit20", 5)]),
]
MAIL_INFO = [I32("mailId"), Ints("value", 4), Text("sender", 24), I32("readFlag"),
             I32("sendTime"), Text("title", 64), Text("body", 512), Text("attachments", 128)]
ROULETTE_TEXT = [I32("areaId"), I32("userId"), I32("type"), I32("time"), Text("name", 21),
                 Text("prize", 64)]
TREASURE_LOG_ENTRY = [Ints("value", 11)]
BALANCE_SCORE_ENTRY = [I32("value0"), I32("value1"), Text("name", 24), Ints("extra", 4)]
BANK_TRANSFER_ENTRY = [Ints("value", 6), Raw("password", 33), Text("nickname", 21),
                       Text("text", 32)]
# The fourth record field travels fifth.
MATCH_STATUS_ENTRY = [I32("field0"), I32("field1"), I16("field2"), I32("field4"),
                      I32("field3"), I32("field5"), I32("field6"), I32("field7")]
AWARD_BLOCK = [Array("count", "i32", "clamp", 4, "text", Text("text", 128)), Ints("value", 3)]
MATCH_DATA_BLOCK = [
    I32("mask", choose=0x30001E),
    If(lambda r: r["mask"] & 0x02, [Text("text", 128)]),
    If(lambda r: r["mask"] & 0x04, [I32("value4")]),
    If(lambda r: r["mask"] & 0x08, [I32("value8")]),
    If(lambda r: r["mask"] & 0x10, [I64("value10")]),
    If(lambda r: r["mask"] & 0x100000, [I32("value100000")]),
    If(lambda r: r["mask"] & 0x200000, [I32("value200000")]),
    Text("info", 256),
]
SAVE_GAME_PLAYER = [I32("areaId"), I32("userId"), Text("nickname", 21), Ints("value", 6)]
LOGIN_DATA = [Text("account", 64), I32("areaId"), I32("userId"), I16("value"),
              Text("passwordHash", 33), Text("machineCode", 41), Raw("token", 16)]
MATCH_STATUS = [Array("count", "i16", "within", 50, "entries", MATCH_STATUS_ENTRY)]

CHAT = [I32("target"), I32("noticeRoomId"), I32("kind"), I32("senderAreaId"), I32("senderUserId"),
        Text("senderNickname", 24), I32("receiverAreaId"), I32("receiverUserId"),
        I32("value2"), Text("text", 1025)]
GAME_MSG = [I32("roomId"), Data("length", "clamp", 8000, "data")]
CHANGE_SEAT = [I32("roomId"), I32("areaId"), I32("userId"), I32("table"), I32("seat"),
               U8("tableLocked"), I32("wantedTable"), I32("wantedSeat"), U8("flag1"),
               Text("password", 33), I32("value1"), I32("value2"), U8("flag2"), U8("flag3")]
PLAYER_ACT = [I32("roomId"), I32("action"), I32("areaId"), I32("userId"), Ints("value", 3)]


def ints(n):
    return [Ints("value", n)]


# --------------------------------------------------------------- received by the lobby
# id: (name, fields, variants). A variant sets chosen fields by path ("count",
# "users[1].kind") or the length of every text ("*text": "max").
RECEIVED = {
    10: ("MSGRESULT", [I32("request"), I32("code"), I32("value1"), I32("value2"),
                       I32("value3"), Text("text", 256, bound=255)],
         [{}, {"*text": "max"}]),
    11: ("MSGREQNETTYPE", [], [{}]),
    14: ("MSGSYSSYNC", [I32("value")], [{}]),
    16: ("MSGSYSLOOTITEM", [I32("value"), Text("text", 256, bound=255)],
         [{}, {"*text": "max"}]),
    21: ("MSGPLAYERBASEINFO", [I32("areaId"), I32("userId"), Sub("info", PLAYER_BASE_INFO)],
         [{}]),
    22: ("MSGPLAYERVALUE", [I32("areaId"), I32("userId"), Sub("values", PLAYER_VALUE)], [{}]),
    23: ("MSGPLAYERGAMEINFO", [I32("areaId"), I32("userId"), Sub("info", PLAYER_GAME_INFO)],
         [{}]),
    24: ("MSGPLAYERITEMINFO",
         [I32("areaId"), I32("userId"),
          Array("count", "i16", "within", 200, "items",
                [I32("value0"), I32("value1"), I16("value2"), I16("value3"), I32("value4"),
                 I32("value5")])],
         [{}, {"count": 200}, {"count": 0}]),
    25: ("MSGPLAYERMAILINFO",
         [I32("areaId"), I32("userId"),
          Array("count", "i32", "within", 2, "mails", MAIL_INFO)],
         [{}, {"*text": "max"}]),
    27: ("MSGPLAYERTASKINFO", [Array("count", "i32", "within", 20, "tasks", TASK_INFO)],
         [{}, {"count": 3, "tasks[0].mask": 0x05, "tasks[1].mask": 0x10,
               "tasks[2].mask": 0x0A}, {"count": 20}]),
    28: ("MSGPLAYERRIGHTINFO", [I32("value")], [{}]),
    29: ("MSGPLAYERRECHAGEITEM", ints(4), [{}]),
    50: ("MSGONLINE",
         [I32("value"),
          Array("count", "i32", "clamp", 200, "entries", [I32("value0"), I32("value1")])],
         [{}, {"count": 300}, {"count": -3}]),
    55: ("MSGONLINETIME", ints(4), [{}]),
    70: ("MSGCHAT", CHAT, [{}, {"*text": "max"}]),
    101: ("MSGREFRESHPLAYERITEM", [Ints("value", 7), Text("text1", 21), Text("text2", 21)],
          [{}]),
    126: ("MSGSSZACTIVITYRECORD",
          [Ints("value", 3), Ints("block", 8),
           Array("count", "i32", "clamp", 100, "entries", [Ints("value", 8)])],
          [{}, {"count": 101}]),
    151: ("TickDownUserMsg", [I32("value0"), I32("value1"), Text("text", 65)], [{}]),
    153: ("SysMsgboxMsg", [I32("value0"), I32("value1"), Text("text", 256)], [{}]),
    154: ("WeiXinRegRes", ints(3), [{}]),
    10002: ("MSGAUTHLOGINRE", [I32("reason"), I32("userValue"), Raw("token", 16),
                               Text("text", 256)], [{}]),
    11052: ("MSGBANKTRANSFERCFG", [Ints("value", 5), I16("value5"), I32("value6")], [{}]),
    11054: ("MSGRESBANKTRANSFER", [I32("value"), Sub("entry", BANK_TRANSFER_ENTRY)], [{}]),
    11055: ("MSGPLAYERITEMCFG", ints(3), [{}]),
    11090: ("MSGLSSINGUPCFG", [I32("threshold"), I32("count")], [{}]),
    11092: ("MSGLSDAYFIRSTLOGIN", [U8("flag"), I32("value")], [{}]),
    11132: ("MSGLSRETICKET", ints(5), [{}]),
    11151: ("MSGLSREGETNICKNAME", [Ints("value", 8), Text("nickname", 21)], [{}]),
    11161: ("MSGLSROULETTETEXT", ROULETTE_TEXT, [{}]),
    11163: ("MSGLSROULETTETEXTLIST",
            [Array("count", "i32", "clamp", 5, "texts", ROULETTE_TEXT)],
            [{}, {"count": 7}]),
    11201: ("MSGLSRESQUERYTREASURELOG",
            [Text("name", 21), Array("count", "i32", "within", 75, "entries",
                                     TREASURE_LOG_ENTRY)],
            [{}, {"count": 75}]),
    11211: ("MSGGMRESPLAYERINFO",
            [Ints("value", 3), Sub("base", PLAYER_BASE_INFO), Sub("values", PLAYER_VALUE),
             Ints("extra", 4), Text("text", 20), U8("flag")], [{}]),
    11221: ("MSGGMRESPLAYERBALANCESCORE",
            [Array("count", "i32", "within", 75, "entries", BALANCE_SCORE_ENTRY)],
            [{}, {"count": 75}]),
    11223: ("MSGGMRESMODFIYBALANCESCORE", ints(6), [{}]),
    12010: ("MSGSSMATCHSTATUS", MATCH_STATUS, [{}, {"count": 50}]),
    12020: ("MSGSSMATCHLIST",
            [I32("value"), Sub("status", MATCH_STATUS),
             Array("idCount", "i16", "clamp", 50, "ids", "i32"), I32("value1"),
             I32("value2")],
            [{}, {"idCount": -2}]),
    12035: ("MSGSSSIGNUPNUMBER",
            [Array("count", "i16", "clamp", 50, "entries", [Ints("value", 3)])],
            [{}, {"count": 51}]),
    12041: ("MSGSSRESMATCHIO", ints(6), [{}]),
    12050: ("MSGSSJOINMS", [I32("value")], [{}]),
    12060: ("MSGSSAWARD", [I32("roomId"), Sub("award", AWARD_BLOCK)],
            [{}, {"award.count": 4}, {"award.count": 6}]),
    13030: ("MSGGAMEMSG", GAME_MSG, [{}, {"length": 8000}, {"length": 9000},
                                     {"length": -1}]),
    13050: ("MSGTABLELIST",
            [I32("roomId"), Array("count", "i32", "clamp", 100, "tables", TABLE_INFO)],
            [{}]),
    13060: ("MSGPLAYERLIST",
            [I32("value"), I32("part"), I32("partCount"),
             Array("count", "i32", "within", 20, "users", USER_INFO)],
            [{"count": 2, "users[1].kind": 1}, {"count": 20}]),
    13070: ("MSGPLAYERINFOROOM", [I32("roomId"), Sub("user", USER_INFO)],
            [{}, {"user.kind": 1}]),
    13080: ("MSGPLAYERCHANGESEAT", CHANGE_SEAT, [{}]),
    13110: ("MSGPLAYERACT", PLAYER_ACT, [{}]),
    13120: ("MSGWATCHERLEAVE", ints(7), [{}]),
    13140: ("MSGGSMATCHSTART", ints(2), [{}]),
    13141: ("MSGMatchError", ints(2), [{}]),
    # The second int32 travels second; the record keeps it after the fourth text.
    13150: ("MSGMATCHSTEP",
            [I32("roomId"), I32("value"), Text("text[0]", 50), Text("text[1]", 50),
             Text("text[2]", 50), Text("text[3]", 50), Text("text5", 50)],
            [{}, {"*text": "max"}]),
    13151: ("MSGMATCHDATA", [I32("roomId"), Sub("block", MATCH_DATA_BLOCK)],
            [{}, {"block.mask": 0}, {"block.mask": 0x14}]),
    13152: ("MSGMATCHSCORE", ints(5), [{}]),
    13170: ("MSGTABLESTATUS", ints(3), [{}]),
    13175: ("MSGTABLEMULTIPLE", ints(5), [{}]),
    13180: ("MSGGAMERESULT",
            [I32("value0"), I32("value1"),
             Array("count", "i32", "within", 20, "values", "i32"),
             Data("length", "within", 3800, "data")],
            [{}, {"count": 20, "length": 3800}]),
    13200: ("MSGGSNOTIFYCLIENT", [Ints("value", 4), Text("text", 1028)], [{}]),
    13210: ("MSGGSSAVEGAME",
            [U8("flag", choose=1),
             If(lambda r: r["flag"] != 0,
                [I32("value"),
                 Array("count", "i32", "clamp", 20, "players", SAVE_GAME_PLAYER)]),
             Data("length", "clamp", 3000, "data")],
            [{}, {"flag": 0}, {"flag": 2, "count": 21, "length": 3001}]),
}

# Bodies the lobby must refuse: (id, description, field choices). Each one breaks a
# "within" bound or a text width.
REFUSED = {
    "MSGPLAYERITEMINFO_201": (24, {"count": 201}),
    "MSGPLAYERMAILINFO_3": (25, {"count": 3}),
    "MSGPLAYERTASKINFO_21": (27, {"count": 21}),
    "MSGPLAYERTASKINFO_NEG": (27, {"count": -1}),
    "MSGLSRESQUERYTREASURELOG_76": (11201, {"count": 76}),
    "MSGGMRESPLAYERBALANCESCORE_76": (11221, {"count": 76}),
    "MSGSSMATCHSTATUS_51": (12010, {"count": 51}),
    "MSGSSMATCHLIST_51": (12020, {"status.count": 51}),
    "MSGPLAYERLIST_21": (13060, {"count": 21}),
    "MSGGAMERESULT_21": (13180, {"count": 21}),
    "MSGGAMERESULT_3801": (13180, {"length": 3801}),
    "MSGGAMERESULT_NEG": (13180, {"length": -5}),
    "MSGRESULT_255": (10, {"*text": 255}),
    # A rule read from a server keeps its terminator: a 16-byte table password is too long.
    "MSGPLAYERINFOROOM_PASSWORD_16": (13070, {"*text": 16}),
}

# --------------------------------------------------------------------- sent by the lobby
SENT = {
    12: ("MSGNETTYPE", [I32("netType"), Text("text", 64)]),
    15: ("MSGGMOPERATE", [I32("kind"), I32("subOperation"), I32("areaId"), I32("targetId"),
                          Text("reason", 24), I32("endTime"), I32("value"), Text("text", 64)]),
    20: ("MSGREFRESHINFO", [I32("areaId"), I32("userId"), Text("account", 64),
                            Text("passwordHash", 33), I32("mask"), I32("value1"),
                            I32("value"), I32("value2")]),
    26: ("MSGMARKMAIL", [I16("value"), I32("areaId"), I32("userId"), I32("mailId")]),
    40: ("MSGMODIFYPASSWORD", [I32("areaId"), I32("userId"), I32("kind"),
                               Text("oldPassword", 33), Text("newPassword", 33)]),
    41: ("MSGRESETSAFEPSD", [Ints("value", 3), Text("text1", 33), Text("text2", 33)]),
    42: ("MSGBANKINOUT", [I32("areaId"), I32("userId"), Text("password", 33), I32("kind"),
                          I32("amount")]),
    70: ("MSGCHAT", CHAT),
    80: ("MSGVERIFYCODE", [Text("code", 7)]),
    100: ("MSGPLAYERITEMACT", [I32("areaId"), I32("userId"), I32("propId"),
                               Ints("value", 4)]),
    110: ("MSGBUYITEM", [I32("goodsId"), I16("count"), I32("value1"), I32("areaId"),
                         I32("userId"), Text("text", 33), I32("value2"), I32("value3")]),
    120: ("MSGTASKACT", [I32("action"), I32("areaId"), I32("userId"), I32("taskId")]),
    125: ("MSG125", [I32("roomId"), I32("areaId"), I32("userId")]),
    10001: ("MSGAUTHLOGIN", [I32("value"), Sub("login", LOGIN_DATA)]),
    10020: ("MSGAUTH10020",
            [I32("value"), Text("text1", 64), Text("text2", 24), I32("areaId"),
             I16("value16"), Text("text3", 33), U8("flag"), Text("machineCode", 41),
             I32("value1"), Text("text41", 41), I32("value2"), I32("value3"),
             Text("text6", 7), Text("text4", 33), Text("text5", 64)]),
    10030: ("MSGAUTH10030", [I32("value"), I32("areaId"), Text("text", 64)]),
    10040: ("MSGAUTH10040", [I32("value"), Text("text", 64)]),
    11001: ("MSGLSLOGIN", LOGIN_DATA),
    11020: ("MSGLSMODIFYINFO", [I32("areaId"), I32("userId"), Text("passwordHash", 33),
                                Text("nickname", 21), I16("value16"), U8("flag"),
                                I32("value1"), I32("value2")]),
    11030: ("MSGLSBINDMACHINE", [I32("areaId"), I32("userId"), I16("flag"),
                                 Text("passwordHash", 33), Raw("token", 16),
                                 Text("machineCode", 41)]),
    11053: ("MSGBANKTRANSFER", BANK_TRANSFER_ENTRY),
    11091: ("MSGLSSINGUP", [I32("areaId"), I32("userId")]),
    11093: ("MSGLSOPENGIFTBAG", [I32("areaId"), I32("userId")]),
    11120: ("MSGLSCDKEY", [I32("areaId"), I32("userId"), Text("text1", 10),
                           Text("text2", 33), Text("text3", 64)]),
    11130: ("MSGLSBIGWHEEL", []),
    11131: ("MSGLSTICKETTOGOLD", [I32("areaId"), I32("userId"), I32("count")]),
    11140: ("MSGLSGETVERIFYCODE", [I32("value"), I32("channel")]),
    11150: ("MSGLSGIVEPROP", [I32("value"), I32("areaId"), I32("userId"), Ints("values", 4)]),
    11162: ("MSGLSGETROULETTETEXT", [I32("areaId"), I32("userId")]),
    11200: ("MSGLSQUERYTREASURELOG", [I32("areaId"), I32("value"), I32("startTime"),
                                      I32("endTime")]),
    11210: ("MSGGMQUERYPLAYERINFO", [I32("areaId"), I32("value"), Text("text1", 64),
                                     Text("text2", 64)]),
    11220: ("MSGGMQUERYBALANCESCORE", [I32("targetId"), I32("areaId"), I32("value")]),
    11222: ("MSGGMMODIFYBALANCESCORE", [I32("areaId"), I32("targetId"), I32("score"),
                                        I32("rounds"), I32("seconds")]),
    12001: ("MSGSSLOGIN", [I32("areaId"), I32("userId"), Text("passwordHash", 33),
                           I16("value"), Raw("token", 16)]),
    12002: ("MSGSSGETMATCHLIST", [Array("count", "i16", "clamp", 80, "ids", "i32"),
                                  I32("value1"), I32("value2")]),
    12040: ("MSGSSMATCHIO", [I32("matchItemId"), I32("roomId"), I32("value")]),
    13010: ("MSGGSCLIENTENTER", [I32("roomId"), I32("areaId"), I32("userId"),
                                 Text("passwordHash", 33), Raw("token", 16)]),
    13020: ("MSGGSGETDATA", [I32("roomId"), I32("value"), Ints("zero", 3)]),
    13030: ("MSGGAMEMSG", GAME_MSG),
    13080: ("MSGPLAYERCHANGESEAT", CHANGE_SEAT),
    13090: ("MSGTABLEOPER", [I32("roomId"), I32("areaId"), I32("userId"), I32("userState"),
                             I32("operation")]),
    13091: ("MSG13091", [I32("roomId"), I32("table"), I32("value"), I32("areaId"),
                         I32("userId")]),
    13092: ("MSG13092", [I32("roomId"), I32("table")]),
    13100: ("MSG13100", [I32("value"), I32("areaId"), I32("userId"),
                         Sub("rule", TABLE_RULE_SENT)]),
    13110: ("MSGPLAYERACT", PLAYER_ACT),
    13130: ("MSG13130", [I32("roomId")]),
}


# ------------------------------------------------------------------------ decode/encode
def _bounded(policy, n, maximum):
    if policy == "within":
        if n < 0 or n > maximum:
            raise CodecError("agpro", 2)
        return n
    return max(0, min(n, maximum))


def decode_fields(reader, fields):
    out = {}
    for f in fields:
        if isinstance(f, If):
            out.update(decode_fields(reader, f.fields if f.test(out) else f.other))
        elif isinstance(f, I32):
            out[f.name] = getattr(reader, f.width)()
        elif isinstance(f, Ints):
            vals = [0] * f.n
            for slot in f.order:
                vals[slot] = reader.i32()
            out[f.name] = vals
        elif isinstance(f, Text):
            out[f.name] = reader.text(f.bound)
        elif isinstance(f, Raw):
            out[f.name] = reader.raw(f.n)
        elif isinstance(f, Sub):
            out[f.name] = decode_fields(reader, f.fields)
        elif isinstance(f, Array):
            n = _bounded(f.policy, getattr(reader, f.width)(), f.maximum)
            out[f.count] = n
            if f.item == "i32":
                out[f.items] = [reader.i32() for _ in range(n)]
            elif isinstance(f.item, Text):
                out[f.items] = [reader.text(f.item.bound) for _ in range(n)]
            else:
                out[f.items] = [decode_fields(reader, f.item) for _ in range(n)]
        elif isinstance(f, Data):
            n = _bounded(f.policy, reader.i32(), f.maximum)
            out[f.length] = n
            out[f.data] = reader.raw(n)
        else:
            raise TypeError(f)
    return out


def encode_fields(writer, fields, value):
    """Writes `value` as it stands: counts are written as given, with as many items as
    the value holds, so over-range bodies can be built."""
    for f in fields:
        if isinstance(f, If):
            encode_fields(writer, f.fields if f.test(value) else f.other, value)
        elif isinstance(f, I32):
            getattr(writer, f.width)(value[f.name])
        elif isinstance(f, Ints):
            for slot in f.order:
                writer.i32(value[f.name][slot])
        elif isinstance(f, Text):
            writer.text(value[f.name])
        elif isinstance(f, Raw):
            writer.raw(value[f.name])
        elif isinstance(f, Sub):
            encode_fields(writer, f.fields, value[f.name])
        elif isinstance(f, Array):
            getattr(writer, f.width)(value[f.count])
            for item in value[f.items]:
                if f.item == "i32":
                    writer.i32(item)
                elif isinstance(f.item, Text):
                    writer.text(item)
                else:
                    encode_fields(writer, f.item, item)
        elif isinstance(f, Data):
            writer.i32(value[f.length])
            writer.raw(value[f.data])
        else:
            raise TypeError(f)


def decode(fields, body):
    """Returns (value, bytes left unread)."""
    reader = Reader(body)
    value = decode_fields(reader, fields)
    return value, reader.remaining()


def encode(fields, value):
    writer = Writer()
    encode_fields(writer, fields, value)
    return writer.bytes()


def flatten(value, prefix=""):
    out = []
    for key, v in value.items():
        path = prefix + key
        if isinstance(v, dict):
            out += flatten(v, path + ".")
        elif isinstance(v, list):
            for i, item in enumerate(v):
                if isinstance(item, dict):
                    out += flatten(item, "%s[%d]." % (path, i))
                elif isinstance(item, (bytes, bytearray)):
                    out.append(("%s[%d]" % (path, i), bytes(item).hex()))
                else:
                    out.append(("%s[%d]" % (path, i), str(item)))
        elif isinstance(v, (bytes, bytearray)):
            out.append((path, bytes(v).hex()))
        else:
            out.append((path, str(v)))
    return out


# ------------------------------------------------------------------------------ samples
_GBK = "游戏中心金币奖券".encode("gbk")


class _Sampler:
    """Builds a record value field by field. Every int gets a fresh value spread over its
    whole width (so a misread width or order shows); texts carry GBK bytes and never a NUL;
    counts, lengths, masks and kinds come from the variant's choices or their defaults."""

    def __init__(self, choices):
        self.k = 0
        self.choices = choices

    def _int(self, width):
        self.k += 1
        bits = {"i32": 32, "i16": 16, "u8": 8, "i64": 64}[width]
        v = (self.k * 0x9E3779B97F4A7C15 + 0x1234567) & ((1 << bits) - 1)
        if width != "u8" and v >= 1 << (bits - 1):
            v -= 1 << bits
        return v

    def _text(self, bound):
        self.k += 1
        want = self.choices.get("*text")
        if want == "max":
            n = bound - 1
        elif isinstance(want, int):
            n = want
        else:
            n = (self.k * 13) % bound
        pattern = (_GBK + b"abc-XYZ 0123456789")
        return bytes(pattern[(self.k + i) % len(pattern)] for i in range(n))

    def _bytes(self, n):
        self.k += 1
        return bytes((self.k * 31 + i * 7) & 0xFF for i in range(n))

    def fields(self, fields, prefix):
        out = {}
        for f in fields:
            path = prefix + getattr(f, "name", "")
            if isinstance(f, If):
                out.update(self.fields(f.fields if f.test(out) else f.other, prefix))
            elif isinstance(f, I32):
                if f.choose is not None:
                    out[f.name] = self.choices.get(path, f.choose)
                else:
                    out[f.name] = self._int(f.width)
            elif isinstance(f, Ints):
                out[f.name] = [self._int("i32") for _ in range(f.n)]
            elif isinstance(f, Text):
                out[f.name] = self._text(f.bound)
            elif isinstance(f, Raw):
                out[f.name] = self._bytes(f.n)
            elif isinstance(f, Sub):
                out[f.name] = self.fields(f.fields, path + ".")
            elif isinstance(f, Array):
                n = self.choices.get(prefix + f.count, min(2, f.maximum))
                out[f.count] = n
                items = []
                for i in range(max(0, n)):
                    if f.item == "i32":
                        items.append(self._int("i32"))
                    elif isinstance(f.item, Text):
                        items.append(self._text(f.item.bound))
                    else:
                        items.append(self.fields(f.item, "%s%s[%d]." % (prefix, f.items, i)))
                out[f.items] = items
            elif isinstance(f, Data):
                n = self.choices.get(prefix + f.length, 5)
                out[f.length] = n
                out[f.data] = self._bytes(max(0, n))
            else:
                raise TypeError(f)
        return out


def sample(fields, choices):
    return _Sampler(choices).fields(fields, "")


# --------------------------------------------------------------- for the scripted servers
def encode_received(msg_id, value):
    """The body of message `msg_id` as a server sends it to the lobby."""
    return encode(RECEIVED[msg_id][1], value)


def decode_sent(msg_id, body):
    """The lobby's request `msg_id` read from its body: (value, bytes left unread)."""
    return decode(SENT[msg_id][1], body)


def blank(msg_id, choices=None):
    """A value of message `msg_id` with every field present (sample values) for a server
    script to adjust before encoding."""
    return sample(RECEIVED[msg_id][1], choices or {})
