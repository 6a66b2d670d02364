"""Fails when an #include runs from a lower library of the tree to a higher one.

Every source file belongs to one unit (a library, or the top floor of lobby/, which holds two:
the sums and the application). A unit may include its own headers and those of the units it
is allowed, and of what those are allowed in turn. The table below is the layering that
docs/lobby.md draws; a new library or a new dependency between two gets its row here.

Usage: include_layers.py <source root>. Prints every include that breaks the layering and
exits 1, or exits 0 when there is none. Tests, fixtures and the build folders are not read."""

import os
import re
import sys

# unit -> the files it holds: folder prefixes end with '/', a file of lobby/'s top floor is
# named by its stem (with the dot). The longest matching prefix wins.
UNITS = {
    "platform": ["platform/"],
    "base": ["base/"],
    "utility": ["utility/"],
    "protocol": ["protocol/"],
    "net": ["net/"],
    "controls": ["controls/"],
    "update": ["update/"],
    "game_sdk": ["games/sdk/"],
    "lobby_core": ["lobby/core/"],
    "lobby_account": ["lobby/account/"],
    "lobby_panels": ["lobby/panels/"],
    "lobby_room": ["lobby/room/"],
    "lobby_chat": ["lobby/chat/"],
    "lobby_sums": ["lobby/lobby_core.", "lobby/requests.", "lobby/handlers_result.",
                   "lobby/handlers_player.", "lobby/core_chat_view."],
    "lobby_network": ["lobby/network/"],
    "lobby_sign_in": ["lobby/sign_in/"],
    "lobby_play": ["lobby/play/"],
    "lobby_main_window": ["lobby/main_window/"],
    "lobby": ["lobby/"],  # the application: the rest of the top floor
    "updater": ["updater/"],
    "companions": ["companions/"],
    "sample_games": ["games/tablesample/", "games/exesample/"],
    "programs": ["programs/"],
    "skin": ["skin/"],
}

# unit -> the units it may include directly (and, through them, what they may include).
MAY_INCLUDE = {
    "platform": [],
    "base": ["platform"],
    "utility": ["base", "platform"],
    "protocol": [],
    "net": ["protocol", "utility"],
    "controls": ["utility"],
    "update": ["protocol", "utility"],
    "game_sdk": ["protocol", "utility"],
    "lobby_core": ["game_sdk", "controls", "net"],
    "lobby_account": ["lobby_core"],
    "lobby_panels": ["lobby_account"],
    "lobby_room": ["lobby_panels", "update"],
    "lobby_chat": ["lobby_room"],
    "lobby_sums": ["lobby_chat"],
    "lobby_network": ["lobby_sums"],
    "lobby_sign_in": ["lobby_network"],
    "lobby_play": ["lobby_network"],
    "lobby_main_window": ["lobby_play", "lobby_sign_in"],
    "lobby": ["lobby_main_window"],
    "updater": ["controls", "update"],
    "companions": ["game_sdk", "controls"],
    # A game links the game library alone; its windows use the host's platform layer.
    "sample_games": ["game_sdk", "platform"],
    "programs": ["lobby", "updater", "companions"],
    "skin": ["platform"],
}

ROOTS = sorted({prefix.split("/")[0] for prefixes in UNITS.values() for prefix in prefixes})
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"', re.MULTILINE)


def unit_of(path):
    best = None
    for unit, prefixes in UNITS.items():
        for prefix in prefixes:
            if path.startswith(prefix) and (best is None or len(prefix) > len(best[1])):
                best = (unit, prefix)
    return best[0] if best else None


def reachable():
    closed = {}
    for unit in MAY_INCLUDE:
        seen, stack = {unit}, [unit]
        while stack:
            for below in MAY_INCLUDE[stack.pop()]:
                if below not in seen:
                    seen.add(below)
                    stack.append(below)
        closed[unit] = seen
    return closed


def check(root):
    allowed = reachable()
    faults = []
    for top in ROOTS:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp", ".c", ".in")):
                    continue
                path = os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")
                unit = unit_of(path)
                if unit is None:
                    faults.append(f"{path}: belongs to no unit of the layering")
                    continue
                with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
                    text = f.read()
                for included in INCLUDE.findall(text):
                    target = unit_of(included)
                    if target is not None and target not in allowed[unit]:
                        faults.append(f"{path}: {unit} includes {included} ({target})")
    return faults


def main(argv):
    if set(MAY_INCLUDE) != set(UNITS):
        print("the two tables name different units")
        return 1
    faults = check(argv[1] if len(argv) > 1 else ".")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
