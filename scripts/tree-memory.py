#!/usr/bin/env python3
"""The memory of a running lobby's process tree: the lobby, its web views' browser program
(webview-helper) and every process under it (WebKit's web and network processes).

  python3 scripts/tree-memory.py LOBBY_PID [--display NAME] [--mappings N] [--values]

For each process and for the tree, in MiB:
- PSS: the kernel's proportional set size (/proc/<pid>/smaps_rollup), each shared page
  divided among all the processes that map it. It falls while other programs map the same
  pages, above all another tree's browser (WebKit's library, Mesa's LLVM, which every X
  server with GLX maps too), so it depends on what else runs.
- PSS alone: the tree as on a machine that runs nothing else but its X server (the Xvfb or X
  of --display, by default the lobby's DISPLAY): each resident page of the tree divided
  only among the tree's mappings of it and the X server's. The same whatever else runs.
- PSS without the other browsers: the machine as it is, less the other browsers and
  displays (every process outside the tree, other than its X server, that maps WebKit's or
  JavaScriptCore's library or Mesa's LLVM): each page divided among all its mappings but
  theirs. What a quiet machine with no other browser gives: the programs that share only
  the common libraries (the C library, GLib) still share them.
  Both read the pages' frames (/proc/<pid>/pagemap, /proc/kpagecount), which needs root;
  without it only the kernel's PSS is given. The check beside them: the page walk's PSS
  with every mapping counted, which is the kernel's.
- USS: the process's private pages (Private_Clean + Private_Dirty); RSS: its resident pages.
  RSS does not depend on other programs; USS does, less: a library page private to the
  tree becomes shared when another program maps it. Private_Dirty does not.
With --mappings N also the N largest files (or anonymous memory) of the browser's processes
(all but the lobby), by PSS alone where the frames can be read, else by the kernel's PSS,
with their private dirty pages (written by the processes: heaps, relocated library data).
With --values only the tree's figures, one "name value" a line ("-" for one not computed),
for programs to read.
"""

import argparse
import collections
import os
import struct
import sys

PAGE = os.sysconf("SC_PAGE_SIZE")
PFN_MASK = (1 << 55) - 1
PRESENT = 1 << 63
SHARED_LIBRARIES = ("libwebkit2gtk", "libjavascriptcoregtk", "libLLVM")
ATTEMPTS = 5


def processes():
    """{pid: (parent pid, name)} of every process that is not a zombie."""
    found = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                line = f.read()
        except OSError:
            continue
        open_at, close_at = line.find("("), line.rfind(")")
        rest = line[close_at + 2:].split()
        if rest[0] == "Z":
            continue
        found[int(entry)] = (int(rest[1]), line[open_at + 1:close_at])
    return found


def tree(lobby, procs):
    """The lobby, its browser programs and everything under them, in that order."""
    below = [lobby] + [p for p, (parent, name) in procs.items()
                       if parent == lobby and name == "webview-helper"]
    i = 1
    while i < len(below):
        below += [p for p, (parent, _) in procs.items() if parent == below[i]]
        i += 1
    return below


def rollup(pid):
    """{"pss", "uss", "rss", "dirty"} of one process in kB, or None once it has gone."""
    values = {}
    try:
        with open("/proc/%d/smaps_rollup" % pid) as f:
            for line in f:
                key, _, rest = line.partition(":")
                if rest.strip().endswith("kB"):
                    values[key] = int(rest.split()[0])
    except OSError:
        return None
    return {"pss": values.get("Pss", 0), "rss": values.get("Rss", 0),
            "uss": values.get("Private_Clean", 0) + values.get("Private_Dirty", 0),
            "dirty": values.get("Private_Dirty", 0)}


def mappings_of(pid):
    """(start, end, name, kernel PSS kB, private dirty kB) of every resident mapping."""
    found = []
    try:
        with open("/proc/%d/smaps" % pid) as f:
            current = None
            for line in f:
                fields = line.split()
                if fields and "-" in fields[0] and not fields[0].endswith(":"):
                    start, end = (int(x, 16) for x in fields[0].split("-"))
                    current = [start, end, fields[5] if len(fields) > 5 else "[anonymous]", 0, 0]
                elif fields and fields[0] == "Rss:" and current and int(fields[1]) > 0:
                    found.append(current)
                elif fields and fields[0] == "Pss:" and current:
                    current[3] = int(fields[1])
                elif fields and fields[0] == "Private_Dirty:" and current:
                    current[4] = int(fields[1])
    except OSError:
        pass
    return found


def frames(pid, ranges=None):
    """(page frame, mapping name) of every resident page mapped by the process."""
    found = []
    try:
        with open("/proc/%d/pagemap" % pid, "rb") as pagemap:
            for start, end, name, _, _ in ranges if ranges is not None else mappings_of(pid):
                data = os.pread(pagemap.fileno(), (end - start) // PAGE * 8, start // PAGE * 8)
                for (entry,) in struct.iter_unpack("Q", data):
                    if entry & PRESENT and entry & PFN_MASK:
                        found.append((entry & PFN_MASK, name))
    except OSError:
        pass
    return found


def maps_library(pid):
    try:
        with open("/proc/%d/maps" % pid) as f:
            text = f.read()
    except OSError:
        return False
    return any(name in text for name in SHARED_LIBRARIES)


def display_server(display, procs):
    """The process of the X server of `display` (":71"), or None."""
    if not display:
        return None
    number = display.split(":")[-1].split(".")[0]
    for pid, (_, name) in procs.items():
        if name not in ("Xvfb", "Xorg", "X"):
            continue
        try:
            with open("/proc/%d/cmdline" % pid, "rb") as f:
                args = f.read().split(b"\0")
        except OSError:
            continue
        if (":" + number).encode() in args:
            return pid
    return None


def lobby_display(lobby):
    try:
        with open("/proc/%d/environ" % lobby, "rb") as f:
            for item in f.read().split(b"\0"):
                if item.startswith(b"DISPLAY="):
                    return item[8:].decode()
    except OSError:
        pass
    return None


def others(ours, procs, server):
    """The other browsers and displays, which lower the kernel's PSS of the tree most:
    processes outside the tree (and not its X server) that map WebKit's, JavaScriptCore's
    or LLVM's library."""
    return [p for p in procs if p not in ours and p != server and p != os.getpid()
            and maps_library(p)]


def walk(pages, server, foreign):
    """From the tree's pages ({pid: [(frame, mapping name)]}): {pid: {"alone", "beside",
    "walked"}} in kB (see the top of the file) and {mapping name: kB alone} summed over
    the processes; None when the frames cannot be read."""
    mine = collections.Counter(pfn for found in pages.values() for pfn, _ in found)
    if not mine:
        return None

    def counted(pids):
        found = collections.Counter()
        for pid in pids:
            found.update(pfn for pfn, _ in frames(pid) if pfn in mine)
        return found

    display = counted([server] if server else [])
    theirs = counted(foreign)
    shares = {}
    try:
        with open("/proc/kpagecount", "rb") as counts:
            for pfn, n in mine.items():
                (total,) = struct.unpack("Q", os.pread(counts.fileno(), 8, pfn * 8))
                total = max(total, n)
                shares[pfn] = (1 / (n + display[pfn]), 1 / max(total - theirs[pfn], n),
                               1 / total)
    except OSError:
        return None
    kb = PAGE / 1024
    per_process, per_mapping = {}, collections.Counter()
    for pid, found in pages.items():
        sums = [0.0, 0.0, 0.0]
        for pfn, name in found:
            share = shares[pfn]
            for i in range(3):
                sums[i] += share[i]
            per_mapping[(pid, name)] += share[0] * kb
        per_process[pid] = {"alone": sums[0] * kb, "beside": sums[1] * kb, "walked": sums[2] * kb}
    return per_process, per_mapping


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("lobby", type=int, help="the lobby's process id")
    parser.add_argument("--display", help="the lobby's X display (default: its DISPLAY)")
    parser.add_argument("--mappings", type=int, default=0)
    parser.add_argument("--values", action="store_true")
    args = parser.parse_args()
    procs = processes()
    if args.lobby not in procs:
        sys.exit("no process %d" % args.lobby)
    ours = tree(args.lobby, procs)
    server = display_server(args.display or lobby_display(args.lobby), procs)
    rows, total = [], collections.Counter()
    ranges = {}
    for pid in ours:
        r = rollup(pid)
        if r is not None:
            total.update(r)
            rows.append((pid, procs[pid][1], r))
            ranges[pid] = mappings_of(pid)
    pages = {pid: frames(pid, ranges[pid]) for pid in ranges}
    # A browser that starts or ends during the walk changes the pages' counts without being
    # in the list taken before it: the walk is taken again until the list holds still.
    settled = False
    for _ in range(ATTEMPTS):
        foreign = others(set(ours), processes(), server)
        walked = walk(pages, server, foreign)
        settled = sorted(foreign) == sorted(others(set(ours), processes(), server))
        if settled:
            break
    per_process, per_mapping = walked if walked else ({}, None)
    mib = lambda kb: round(kb / 1024, 1)

    def summed(key):
        return mib(sum(p[key] for p in per_process.values())) if per_process else None

    figures = {
        "pss": mib(total["pss"]), "uss": mib(total["uss"]), "rss": mib(total["rss"]),
        "dirty": mib(total["dirty"]),
        "pss_alone": summed("alone"),
        "pss_no_other_browser": summed("beside") if settled else None,
        "pss_walked": summed("walked"),
        "lobby_pss": mib(rows[0][2]["pss"]) if rows else None,
        "helpers": sum(1 for _, name, _ in rows if name == "webview-helper"),
        "webkit": sum(1 for _, name, _ in rows if name.startswith("WebKit")),
        "others": len(foreign),
    }
    if args.values:
        for name, value in figures.items():
            print(name, "-" if value is None else value)
        return 0
    print("%8s %-16s %8s %8s %8s %8s %8s %8s" % (
        "pid", "process", "alone", "no other", "PSS", "USS", "dirty", "RSS"))
    line = "%8s %-16s %8s %8s %8.1f %8.1f %8.1f %8.1f"
    for pid, name, r in rows:
        p = per_process.get(pid)
        print(line % (pid, name, mib(p["alone"]) if p else "-",
                      mib(p["beside"]) if p and settled else "-",
                      r["pss"] / 1024, r["uss"] / 1024, r["dirty"] / 1024, r["rss"] / 1024))
    print(line % ("", "tree", figures["pss_alone"] or "-", figures["pss_no_other_browser"] or "-",
                  figures["pss"], figures["uss"], total["dirty"] / 1024, figures["rss"]))
    print("(MiB. alone: beside its X server only; no other: without the other browsers and "
          "displays; dirty: private dirty)")
    if per_process:
        print("page walk check: %.1f MiB against the kernel's PSS %.1f" % (
            figures["pss_walked"], figures["pss"]))
    else:
        print("PSS alone: not computed (the page frames need root)")
    if per_process and not settled:
        print("without the other browsers: not computed (they kept starting or ending)")
    print("other browsers and displays: %s" % (
        ", ".join("%d %s" % (p, procs[p][1]) for p in foreign) or "none"))
    if args.mappings:
        sizes, dirty = collections.Counter(), collections.Counter()
        for pid in ours[1:]:
            for _, _, name, pss, private_dirty in ranges.get(pid, []):
                dirty[name] += private_dirty
                if per_mapping is None:
                    sizes[name] += pss
            if per_mapping is not None:
                for (owner, name), kb in per_mapping.items():
                    if owner == pid:
                        sizes[name] += kb
        print("the browser's processes' largest mappings (MiB, %s; private dirty):" % (
            "PSS alone" if per_mapping is not None else "the kernel's PSS"))
        for name, kb in sizes.most_common(args.mappings):
            print("  %7.1f %7.1f %s" % (kb / 1024, dirty[name] / 1024, name))
    return 0


if __name__ == "__main__":
    sys.exit(main())
