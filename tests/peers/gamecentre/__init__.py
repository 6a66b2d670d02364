"""Test centre of the game-centre servers: the message codec and, beside it, the link and
the servers the lobby's tests talk to. Python 3 standard library only."""
