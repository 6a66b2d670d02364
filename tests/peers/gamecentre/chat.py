"""The test centre's chat (Python 3 standard library only).

  after a lobby login       the lobby server sends the newcomer one loudspeaker line (chat
                            kind 3, everybody) from the centre's demo speaker;
                            the lobby shows it in its ticker and, while the player is in a
                            room, in the room's chat panel
  "chat <text>"             (a centre command) the same line with <text> (UTF-8 on the
                            command line, GBK on the wire) to every signed-in lobby link
  MSGCHAT (70) on a game link, from a player who entered a room:
                            "CHAT <user id> <room id> <kind> <text as GBK hex or ->"
                            and, for a quick phrase (kind 8),
                            "PHRASE <user id> <room id> <phrase number>";
                            the line goes to every player of the room, sent by the
                            player the link signed in (the record's own sender fields are
                            not trusted); from a link that entered no room:
                            "CHAT <user id or -1> bad session"
                            A horn line (kind 4) costs the sender one small horn (prop
                            22): "HORN <user id> <room id> <code>"; on success he is told
                            MSGREFRESHPLAYERITEM (101, the horn used, count 1) before the
                            room hears the line; without a horn nobody hears it

A chat record's first field addresses the line (0: everybody; a room id: that room) and its
second names the room of a system notice; the lobby's requests put their room in the first.
"""

if __package__ in (None, ""):
    from gamecentre import audience, ledger, records  # noqa: E402
else:
    from . import audience, ledger, records

MSGCHAT = 70
MSGREFRESHPLAYERITEM = 101
ITEM_USED = 1
KIND_HORN = 3
KIND_ROOM_HORN = 4
KIND_PHRASE = 8
DEMO_SPEAKER = "游戏中心".encode("gbk")
# The ticker shows a line as it stands, face codes and all: the demo's line carries none.
DEMO_TEXT = "欢迎来到游戏中心，祝您游戏愉快！".encode("gbk")
MAX_TEXT = 1024


def horn_line(text, nickname=DEMO_SPEAKER):
    """A loudspeaker line for everybody from the centre's demo speaker (no player key)."""
    return records.encode_received(MSGCHAT, {
        "target": 0, "noticeRoomId": 0, "kind": KIND_HORN, "senderAreaId": 0, "senderUserId": 0,
        "senderNickname": nickname[:23], "receiverAreaId": 0, "receiverUserId": 0,
        "value2": 0, "text": text[:MAX_TEXT]})


class LobbyChat:
    """The demo line and the "chat" command, to the lobby server's signed-in links (an
    audience.Audience)."""

    def __init__(self, lobby_links):
        self.lobby_links = lobby_links

    @staticmethod
    def signed_in(link):
        audience.send_body(link, MSGCHAT, horn_line(DEMO_TEXT))

    def broadcast(self, text):
        body = horn_line(text)
        for link in self.lobby_links.everyone():
            audience.send_body(link, MSGCHAT, body)


def room_chat(server, link, value):
    """MSGCHAT from a game link (GameServer `server`)."""
    game = server.entered(link)
    if not game:
        server.centre.emit("CHAT -1 bad session")
        return
    room, player = game
    text = value["text"]
    server.centre.emit("CHAT %d %d %d %s" % (player.uid, room.id, value["kind"],
                                             text.hex() or "-"))
    if value["kind"] == KIND_PHRASE:
        server.centre.emit("PHRASE %d %d %d" % (player.uid, room.id, value["value2"]))
    if value["kind"] == KIND_ROOM_HORN:
        code = server.centre.ledger.take_props(player.uid, ledger.HORN, 1)
        server.centre.emit("HORN %d %d %d" % (player.uid, room.id, code))
        if code != ledger.OK:
            return
        server.send(link, MSGREFRESHPLAYERITEM, {
            "value": [player.areaid, player.uid, ledger.HORN, ITEM_USED, 1, player.areaid,
                      player.uid],
            "text1": player.nickname, "text2": player.nickname})
    line = dict(value, target=room.id, senderAreaId=player.areaid, senderUserId=player.uid,
                senderNickname=player.nickname[:23])
    with server.lock:
        server.tell_room(room, MSGCHAT, line)
