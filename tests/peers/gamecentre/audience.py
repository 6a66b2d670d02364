"""Sending records on the centre's links, and the links of a server's signed-in players
(Python 3 standard library only)."""

import threading

if __package__ in (None, ""):
    from gamecentre import records  # noqa: E402
else:
    from . import records


def send_body(link, msg_id, body):
    """One message on a link; the servers write from other links' threads too, so under
    the link's own lock. A link that is closing is left to its reader to report."""
    try:
        with link.send_lock:
            link.send(msg_id, body)
    except OSError:
        pass


def send(link, msg_id, value):
    """A record of the lobby's received-message tables on a link."""
    send_body(link, msg_id, records.encode_received(msg_id, value))


class Audience:
    """The signed-in links of one server, by user id (a player may hold several)."""

    def __init__(self):
        self.lock = threading.Lock()
        self.links = {}  # user id -> set of links

    def add(self, uid, link):
        with self.lock:
            self.links.setdefault(uid, set()).add(link)

    def remove(self, link):
        uid = getattr(link, "uid", None)
        with self.lock:
            if uid in self.links:
                self.links[uid].discard(link)
                if not self.links[uid]:
                    del self.links[uid]

    def of(self, uid):
        with self.lock:
            return list(self.links.get(uid, ()))

    def everyone(self):
        with self.lock:
            return [link for group in self.links.values() for link in group]

    def tell_user(self, uid, msg_id, value):
        body = records.encode_received(msg_id, value)
        for link in self.of(uid):
            send_body(link, msg_id, body)

    def tell_all(self, msg_id, value):
        body = records.encode_received(msg_id, value)
        for link in self.everyone():
            send_body(link, msg_id, body)
