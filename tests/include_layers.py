"""Fails when an #include runs from a lower library of the tree to a higher one, or when
files include each other in a circle.

Every source file belongs to one unit (a library; lobby/'s top floor holds the application).
A unit may include its own headers and those of the units it
is allowed, and of what those are allowed in turn. The table below is the layering that
docs/lobby.md draws; a new library or a new dependency between two gets its row here.

A circle is counted between modules: a header and the source of the same name are one module,
and a module uses another when either of its files includes the other's header. Modules that
use each other through any chain of such includes, inside a folder or across folders, can
neither be read nor built one after the other; the lower one should own a small interface
that the higher one implements.

Usage: include_layers.py <source root>. Prints every include that breaks the layering and
every circle of modules, and exits 1, or exits 0 when there is none. Tests, fixtures and the
build folders are not read."""

import os
import re
import sys

# unit -> the files it holds: folder prefixes end with '/', a single file is named by its
# stem (with the dot). The longest matching prefix wins.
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
    "lobby_popups": ["lobby/popups/"],
    "lobby_web": ["lobby/web/"],
    "lobby_shop": ["lobby/shop/"],
    "lobby_bank": ["lobby/bank/"],
    "lobby_mail": ["lobby/mail/"],
    "lobby_tasks": ["lobby/tasks/"],
    "lobby_matches": ["lobby/matches/"],
    "lobby_wheel": ["lobby/wheel/"],
    "lobby_admin": ["lobby/admin/"],
    "lobby_account": ["lobby/account/"],
    "lobby_room": ["lobby/room/"],
    "lobby_chat": ["lobby/chat/"],
    "lobby_sums": ["lobby/sums/"],
    "lobby_network": ["lobby/network/"],
    "lobby_sign_in": ["lobby/sign_in/"],
    "lobby_play": ["lobby/play/"],
    "lobby_main_window": ["lobby/main_window/"],
    "lobby": ["lobby/"],  # the application: the top floor
    "updater": ["updater/"],
    "companions": ["companions/"],
    "sample_games": ["games/tablesample/", "games/exesample/", "games/cards/"],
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
    "lobby_popups": ["lobby_core"],
    "lobby_web": ["lobby_core"],
    "lobby_shop": ["lobby_popups"],
    "lobby_bank": ["lobby_shop", "lobby_web"],
    "lobby_mail": ["lobby_popups"],
    "lobby_tasks": ["lobby_core"],
    "lobby_matches": ["lobby_core"],
    "lobby_wheel": ["lobby_shop"],
    "lobby_admin": ["lobby_core"],
    "lobby_account": ["lobby_bank"],
    "lobby_room": ["lobby_account", "lobby_mail", "lobby_tasks", "lobby_matches", "lobby_wheel", "lobby_admin", "update"],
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

# Circles of modules the tree held when the check came, each as the set of its modules. They
# are to be broken one by one (the lower module owning a small interface); a circle is let
# pass only while it stays inside one of these sets, so none may grow or newly form. Remove a
# set once its circle is broken.
KNOWN_CIRCLES = [
]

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


def sources(root):
    """The tree's source files, as paths relative to root with '/' separators."""
    for top in ROOTS:
        for folder, _, names in os.walk(os.path.join(root, top)):
            for name in sorted(names):
                if name.endswith((".h", ".cpp", ".c", ".in")):
                    yield os.path.relpath(os.path.join(folder, name), root).replace(os.sep, "/")


def read(root, path):
    with open(os.path.join(root, path), encoding="utf-8", errors="replace") as f:
        return f.read()


def module_of(path):
    """A header and the source of the same name are one module: its path without suffix."""
    return path.rsplit(".", 1)[0]


def module_uses(root, paths):
    """module -> {used module: the file of this module that includes the used one's header}.
    An include is resolved from the tree's root first, then from the including file's folder."""
    present = set(paths)
    uses = {}
    for path in paths:
        module = module_of(path)
        edges = uses.setdefault(module, {})
        folder = path.rsplit("/", 1)[0] if "/" in path else ""
        for included in INCLUDE.findall(read(root, path)):
            target = None
            for candidate in (included, f"{folder}/{included}" if folder else included):
                candidate = os.path.normpath(candidate).replace(os.sep, "/")
                if candidate in present:
                    target = candidate
                    break
            if target is None or module_of(target) == module:
                continue
            edges.setdefault(module_of(target), path)
    return uses


def circles(uses):
    """Every set of modules that use each other (a strongly connected component of more than
    one module), each with one circle through all of it named file by file."""
    index, low, on_stack, stack, found = {}, {}, set(), [], []
    counter = [0]

    def visit(start):
        # Tarjan's algorithm without recursion: the tree's chains are long enough to reach
        # Python's recursion limit.
        work = [(start, iter(sorted(uses.get(start, {}))))]
        index[start] = low[start] = counter[0]
        counter[0] += 1
        stack.append(start)
        on_stack.add(start)
        while work:
            node, successors = work[-1]
            advanced = False
            for nxt in successors:
                if nxt not in index:
                    index[nxt] = low[nxt] = counter[0]
                    counter[0] += 1
                    stack.append(nxt)
                    on_stack.add(nxt)
                    work.append((nxt, iter(sorted(uses.get(nxt, {})))))
                    advanced = True
                    break
                if nxt in on_stack:
                    low[node] = min(low[node], index[nxt])
            if advanced:
                continue
            work.pop()
            if work:
                low[work[-1][0]] = min(low[work[-1][0]], low[node])
            if low[node] == index[node]:
                component = []
                while True:
                    member = stack.pop()
                    on_stack.discard(member)
                    component.append(member)
                    if member == node:
                        break
                if len(component) > 1:
                    found.append(sorted(component))

    for module in sorted(uses):
        if module not in index:
            visit(module)
    return [(component, walk(uses, component)) for component in sorted(found)]


def walk(uses, component):
    """A closed walk through every module of a strongly connected component, as the
    including files in order: from each module the shortest way on to the next."""
    members = set(component)

    def shortest(source, target):
        previous, queue = {source: None}, [source]
        for node in queue:
            if node == target and node != source:
                break
            for nxt in sorted(uses.get(node, {})):
                if nxt in members and (nxt not in previous or nxt == source):
                    if nxt == target:
                        way = [node]
                        while previous[way[-1]] is not None:
                            way.append(previous[way[-1]])
                        return list(reversed(way)) + [target]
                    if nxt not in previous:
                        previous[nxt] = node
                        queue.append(nxt)
        raise AssertionError(f"no way from {source} to {target} inside its component")

    order = component + [component[0]]
    steps = []
    for source, target in zip(order, order[1:]):
        way = shortest(source, target)
        steps.extend(zip(way, way[1:]))
    return [f"{uses[a][b]} includes {b}.h" for a, b in steps]


def check(root, known_circles=()):
    """Every include that breaks the layering and every circle of modules that is not inside
    one of known_circles, as lines to print."""
    allowed = reachable()
    faults = []
    paths = list(sources(root))
    for path in paths:
        unit = unit_of(path)
        if unit is None:
            faults.append(f"{path}: belongs to no unit of the layering")
            continue
        for included in INCLUDE.findall(read(root, path)):
            target = unit_of(included)
            if target is not None and target not in allowed[unit]:
                faults.append(f"{path}: {unit} includes {included} ({target})")
    for component, steps in circles(module_uses(root, paths)):
        if any(set(component) <= known for known in known_circles):
            continue
        faults.append(f"include circle of {', '.join(component)}: {'; '.join(steps)}")
    return faults


def main(argv):
    if set(MAY_INCLUDE) != set(UNITS):
        print("the two tables name different units")
        return 1
    faults = check(argv[1] if len(argv) > 1 else ".", KNOWN_CIRCLES)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
