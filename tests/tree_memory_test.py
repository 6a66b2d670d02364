"""scripts/tree-memory.py against a process tree of known pages: a stand-in lobby whose
browser program (a process named "webview-helper") shares 16 MiB of memory with its two
WebKit processes and maps a file named as Mesa's LLVM, which another program outside the
tree maps too, as another browser would. The tree is found by its names; each of its
shared pages counts once alone; the other program's share comes back without the other
browsers; the kernel's PSS is what the page walk finds. The page-frame figures need root;
without it only the kernel's figures are checked."""

import ctypes
import os
import pathlib
import signal
import subprocess
import sys
import tempfile
import time
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[1] / "scripts" / "tree-memory.py"
MIB = 1024 * 1024
SHARED = 16 * MIB
LIBRARY = 8 * MIB

# A process that names itself, maps the library file and touches every page of it, then
# says "ready" and sleeps; the browser program also makes the shared memory and its two
# WebKit processes, which it shares with them.
PROCESS = r"""
import ctypes, mmap, os, sys, time
def name(text):
    ctypes.CDLL(None).prctl(15, text.encode(), 0, 0, 0)
def touch_library(path):
    with open(path, "rb") as f:
        m = mmap.mmap(f.fileno(), 0, prot=mmap.PROT_READ)
    sum(m[i] for i in range(0, len(m), mmap.PAGESIZE))
    return m
role, library, shared_size = sys.argv[1], sys.argv[2], int(sys.argv[3])
kept = []
if role == "browser":
    name("webview-helper")
    kept.append(touch_library(library))
    shared = mmap.mmap(-1, shared_size, flags=mmap.MAP_SHARED)
    for i in range(0, shared_size, mmap.PAGESIZE):
        shared[i] = 1
    for child in ("WebKitWebProcess", "WebKitNetworkProcess"):
        if os.fork() == 0:
            name(child)
            sum(shared[i] for i in range(0, shared_size, mmap.PAGESIZE))
            print("ready", flush=True)
            time.sleep(600)
            os._exit(0)
elif role == "other":
    name("other-browser")
    kept.append(touch_library(library))
print("ready", flush=True)
time.sleep(600)
"""

# The stand-in lobby: its browser program, and a child of another name that is not one.
LOBBY = r"""
import subprocess, sys, time
code, library, size = sys.argv[1], sys.argv[2], sys.argv[3]
browser = subprocess.Popen([sys.executable, "-c", code, "browser", library, size],
                           stdout=sys.stdout)
stranger = subprocess.Popen([sys.executable, "-c", code, "stranger", library, size],
                            stdout=sys.stdout)
time.sleep(600)
"""


def values(pid):
    done = subprocess.run([sys.executable, str(SCRIPT), str(pid), "--values"],
                          capture_output=True, text=True, timeout=300, check=True)
    found = {}
    for line in done.stdout.splitlines():
        key, value = line.split()
        found[key] = None if value == "-" else float(value)
    return found


def descendants(pid):
    """Every process under `pid`, with its name."""
    parents = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                stat = pathlib.Path("/proc", entry, "stat").read_text()
            except OSError:
                continue
            rest = stat[stat.rfind(")") + 2:].split()
            parents[int(entry)] = (int(rest[1]), stat[stat.find("(") + 1:stat.rfind(")")])
    below, found = [pid], {}
    while below:
        current = below.pop()
        for child, (parent, name) in parents.items():
            if parent == current:
                found[child] = name
                below.append(child)
    return found


def kernel_sum(pids, key):
    total = 0
    for pid in pids:
        for line in pathlib.Path("/proc/%d/smaps_rollup" % pid).read_text().splitlines():
            if line.startswith(key + ":"):
                total += int(line.split()[1])
    return total / 1024


class TreeMemoryTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.TemporaryDirectory(prefix="tree_memory_")
        self.library = os.path.join(self.folder.name, "libLLVM-standin.so")
        with open(self.library, "wb") as f:
            f.write(os.urandom(LIBRARY))
        self.started = []

    def tearDown(self):
        for p in self.started:
            os.killpg(p.pid, signal.SIGKILL)
            p.wait()
        self.folder.cleanup()

    def start(self, args, ready):
        """Starts a process group of its own and waits for its `ready` lines."""
        p = subprocess.Popen(args, stdout=subprocess.PIPE, text=True, start_new_session=True)
        self.started.append(p)
        for _ in range(ready):
            self.assertEqual(p.stdout.readline().strip(), "ready")
        return p

    def test_the_tree_its_shared_pages_and_the_other_browsers_share(self):
        lobby = self.start([sys.executable, "-c", LOBBY, PROCESS, self.library, str(SHARED)], 4)
        self.start([sys.executable, "-c", PROCESS, "other", self.library, "0"], 1)
        under = descendants(lobby.pid)
        tree = [lobby.pid] + [p for p, name in under.items() if name != "python3"]
        self.assertEqual(sorted(under.values()),
                         ["WebKitNetworkPr", "WebKitWebProces", "python3", "webview-helper"])

        found = values(lobby.pid)
        self.assertEqual(found["helpers"], 1)
        self.assertEqual(found["webkit"], 2)
        self.assertGreaterEqual(found["others"], 1)
        # The kernel's own figures of exactly the tree (the stranger child left out), read
        # around the script's reading: the processes are at rest.
        self.assertAlmostEqual(found["rss"], kernel_sum(tree, "Rss"), delta=1)
        self.assertAlmostEqual(found["pss"], kernel_sum(tree, "Pss"), delta=1)
        self.assertGreater(found["rss"], 3 * SHARED / MIB)

        if os.geteuid() != 0:
            self.assertIsNone(found["pss_alone"])
            self.skipTest("the page frames need root")
        # The page walk counts as the kernel does.
        self.assertAlmostEqual(found["pss_walked"], found["pss"], delta=1)
        # Alone, the 16 MiB the three processes share count once, where RSS counts them
        # three times.
        self.assertGreater(found["rss"] - found["pss_alone"], 2 * SHARED / MIB * 0.95)
        self.assertGreater(found["pss_alone"], SHARED / MIB + LIBRARY / MIB)
        # Without the other browser, the library's pages it shared come back to the tree
        # whole: at least half of them more than the kernel gives.
        self.assertGreater(found["pss_no_other_browser"] - found["pss"],
                           LIBRARY / MIB / 2 * 0.9)
        # Fewer sharers, never less.
        self.assertGreaterEqual(found["pss_alone"], found["pss_no_other_browser"])
        self.assertGreaterEqual(found["pss_no_other_browser"], found["pss"])


if __name__ == "__main__":
    unittest.main()
