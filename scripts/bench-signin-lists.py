#!/usr/bin/env python3
"""Signs the real lobby in under an X display against the local game centre, with the
centre's stock package or one carrying a list far larger than any real one, in turns, and
prints the figures of docs/benchmarks.md's table of hostile lists.

  python3 scripts/bench-signin-lists.py BIN [BIN ...] --display :N [--rounds N]
                                        [--kinds stock,hugefaces,hugegamelist]

BIN is a program folder (a build's bin/, or a copy of one kept from an earlier build). Each
run gets a fresh centre (tests/peers/gamecentre/centre.py, "package <kind>" ordered for the
hostile kinds), a fresh program folder (BIN's files hard-linked, the configuration and the
player's files left out; config.ini from scripts/lobby-start-config.ini and the version
file as scripts/run-lobby.sh writes them), a fresh HOME and runtime folder. The login panel
is typed into with xdotool (player1 / 123456, Return); the clock runs from Return to the main
window mapped (polled every 50 ms). Ten seconds after that the user-interface thread's
processor time (from the process start, and from Return), the peak memory (VmHWM) and the
resident memory (VmRSS) are read from /proc. The rounds run every BIN and kind in turn, so
that the machine's load falls on all alike; the load average is printed with each run.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TICK = os.sysconf("SC_CLK_TCK")
PANEL_SIZE = (600, 440)
# The login panel's account and password fields, in the panel.
ACCOUNT_AT = (274, 336)
PASSWORD_AT = (274, 378)
# What a run's program folder must not take over from BIN: the configuration a package
# brings and whatever a lobby wrote there.
LEFT_OUT = {"config.ini", "svr.ini", "gamelist.lua", "config.lua", "config_temp.ini", "UserConfig",
            "Update", "log", "updates.zip", "updates.unpack", "updates.journal", "config",
            "SelfUpgrade"}


def start_centre():
    centre = subprocess.Popen([sys.executable, "-u", "-m", "gamecentre.centre"],
                              cwd=os.path.join(ROOT, "tests", "peers"), stdin=subprocess.PIPE,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    web = None
    for line in centre.stdout:
        words = line.split()
        if words[:2] == ["PORT", "web"]:
            web = int(words[2])
        if words == ["READY"]:
            break
    if web is None:
        sys.exit("the game centre did not start")
    return centre, web


def order(centre, command):
    centre.stdin.write(command + "\n")
    centre.stdin.flush()
    for line in centre.stdout:
        if line.strip() == "OK " + command:
            return
        if line.startswith("ERROR centre"):
            sys.exit("the centre refused %r: %s" % (command, line.strip()))
    sys.exit("the centre ended before %r" % command)


def program_folder(bin_folder, into, web_port):
    """A fresh program folder in `into` holding `bin_folder`'s files, hard-linked."""
    folder = os.path.join(into, "bin")
    os.makedirs(folder)
    for name in os.listdir(bin_folder):
        if name in LEFT_OUT:
            continue
        source = os.path.join(bin_folder, name)
        target = os.path.join(folder, name)
        if os.path.isdir(source) and not os.path.islink(source):
            shutil.copytree(source, target, copy_function=os.link, symlinks=True)
        else:
            os.link(source, target, follow_symlinks=False)
    with open(os.path.join(ROOT, "scripts", "lobby-start-config.ini")) as f:
        config = f.read().replace("${webport}", str(web_port))
    with open(os.path.join(folder, "config.ini"), "w") as f:
        f.write(config)
    version = None
    with open(os.path.join(ROOT, "tests", "fixtures", "centre", "gamelist.lua"),
              encoding="utf-8") as f:
        for line in f:
            if line.startswith("version = "):
                version = line.split('"')[1]
    os.makedirs(os.path.join(folder, "config"))
    with open(os.path.join(folder, "config", "versions.dat"), "w", newline="") as f:
        f.write("[VERSIONS]\r\nlobby=%s\r\n" % version)
    return folder


def ui_cpu_seconds(pid):
    """The processor time of the process's first thread (the user-interface thread)."""
    with open("/proc/%d/task/%d/stat" % (pid, pid)) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICK


def memory_mb(pid):
    values = {}
    with open("/proc/%d/status" % pid) as f:
        for line in f:
            key, _, rest = line.partition(":")
            if key in ("VmHWM", "VmRSS"):
                values[key] = int(rest.split()[0]) / 1024
    return values


def xdotool(display, *args):
    return subprocess.run(["xdotool"] + list(args), env=dict(os.environ, DISPLAY=display),
                          capture_output=True, text=True, check=False).stdout.split()


def visible_windows(display, pid):
    """{window id: (width, height)} of the process's mapped windows."""
    windows = {}
    for window in xdotool(display, "search", "--onlyvisible", "--pid", str(pid), ""):
        words = xdotool(display, "getwindowgeometry", "--shell", window)
        geometry = dict(w.split("=", 1) for w in words if "=" in w)
        if "WIDTH" in geometry:
            windows[window] = (int(geometry["WIDTH"]), int(geometry["HEIGHT"]))
    return windows


def wait_for(test, seconds, step=0.05):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        found = test()
        if found:
            return found
        time.sleep(step)
    return None


def one_run(bin_folder, kind, display, settle):
    with tempfile.TemporaryDirectory(prefix="signin_lists_") as scratch:
        centre, web = start_centre()
        lobby = None
        try:
            if kind != "stock":
                order(centre, "package " + kind)
            folder = program_folder(bin_folder, scratch, web)
            home = os.path.join(scratch, "home")
            runtime = os.path.join(scratch, "run")
            os.makedirs(home)
            os.makedirs(runtime, mode=0o700)
            env = dict(os.environ, DISPLAY=display, HOME=home, XDG_RUNTIME_DIR=runtime)
            lobby = subprocess.Popen([os.path.join(folder, "Lobby")], cwd=folder, env=env,
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            # The login panel: the process's window of its size (the web view in it is
            # another program's).
            panel = wait_for(lambda: [w for w, size in visible_windows(display, lobby.pid).items()
                                      if size == PANEL_SIZE], 60, 0.2)
            if not panel:
                return {"error": "no login panel"}
            before = set(visible_windows(display, lobby.pid))
            time.sleep(1.0)  # the panel's first paint and its focus
            for (x, y), text in ((ACCOUNT_AT, "player1"), (PASSWORD_AT, "123456")):
                xdotool(display, "mousemove", "--window", panel[0], str(x), str(y), "click", "1")
                time.sleep(0.3)
                xdotool(display, "type", "--delay", "60", text)
            cpu_return = ui_cpu_seconds(lobby.pid)
            returned = time.monotonic()
            xdotool(display, "key", "Return")
            main = wait_for(lambda: [w for w, (width, _) in
                                     visible_windows(display, lobby.pid).items()
                                     if width >= 1000 and w not in before], 120)
            if not main:
                return {"error": "no main window"}
            to_main = time.monotonic() - returned
            time.sleep(settle)
            cpu = ui_cpu_seconds(lobby.pid)
            memory = memory_mb(lobby.pid)
            return {"main_ms": to_main * 1000, "ui_cpu_s": cpu, "ui_cpu_after_return_s":
                    cpu - cpu_return, "hwm_mb": memory["VmHWM"], "rss_mb": memory["VmRSS"]}
        finally:
            if lobby is not None:
                lobby.terminate()
                try:
                    lobby.wait(10)
                except subprocess.TimeoutExpired:
                    lobby.kill()
                    lobby.wait()
            try:
                centre.stdin.write("quit\n")
                centre.stdin.flush()
            except OSError:
                pass
            centre.wait(10)


def spread(values, digits):
    if not values:
        return "-"
    v = sorted(values)
    fmt = "%%.%df" % digits
    return "-".join(fmt % x for x in (v[0], v[len(v) // 2], v[-1]))


FIGURES = [("main_ms", "Return -> main window, ms", 0),
           ("ui_cpu_s", "user-interface thread's processor time, s (from the start)", 2),
           ("ui_cpu_after_return_s", "the same from Return, s", 2),
           ("hwm_mb", "peak (VmHWM), MB", 1),
           ("rss_mb", "VmRSS 10 s after the main window, MB", 1)]


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("bins", nargs="+", help="program folders (a build's bin/)")
    parser.add_argument("--display", required=True)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--kinds", default="stock,hugefaces,hugegamelist")
    parser.add_argument("--settle", type=float, default=10.0,
                        help="seconds from the main window to the readings")
    args = parser.parse_args()
    kinds = args.kinds.split(",")
    runs = {(b, k): [] for b in args.bins for k in kinds}
    loads = []
    start = time.strftime("%d %B %Y %H:%M", time.gmtime())
    for r in range(args.rounds):
        for bin_folder in args.bins:
            for kind in kinds:
                loads.append(os.getloadavg()[0])
                result = one_run(os.path.abspath(bin_folder), kind, args.display, args.settle)
                print("round %d, %s, %s (load %.1f): %s" % (r + 1, bin_folder, kind, loads[-1],
                                                             result), file=sys.stderr, flush=True)
                runs[(bin_folder, kind)].append(result)
    end = time.strftime("%H:%M", time.gmtime())
    print("%s-%s UTC, load %.1f-%.1f, %d rounds in turns; min-median-max" %
          (start, end, min(loads), max(loads), args.rounds))
    print()
    columns = [(b, k) for b in args.bins for k in kinds]
    print("| figure | " + " | ".join("%s, %s" % (b, k) for b, k in columns) + " |")
    print("|---|" + "---|" * len(columns))
    for key, words, digits in FIGURES:
        cells = []
        for column in columns:
            good = [run[key] for run in runs[column] if key in run]
            failed = len(runs[column]) - len(good)
            cells.append(spread(good, digits) + (" (%d failed)" % failed if failed else ""))
        print("| %s | %s |" % (words, " | ".join(cells)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
