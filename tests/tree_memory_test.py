"""scripts/tree-memory.py against a process tree of known pages: a stand-in lobby whose
browser program (a process named "webview-helper") shares 16 MiB of memory with its two
WebKit processes and maps a file named as Mesa's LLVM, which another program outside the
tree maps too, as another browser would. Both hold a terabyte of reserved private memory
with a few pages touched, as a sanitizer's shadow does. The tree is found by its names;
each of its shared pages counts once alone; the other program's share comes back without
the other browsers; the kernel's PSS is what the page walk finds; processes that start and
end all the time beside the walk leave every figure given. Where the page frames cannot be
read (without root) only the kernel's figures are checked, and the run ends as skipped."""

import ctypes
import importlib.util
import mmap
import os
import pathlib
import resource
import signal
import subprocess
import sys
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[1] / "scripts" / "tree-memory.py"
MIB = 1024 * 1024
SHARED = 16 * MIB
LIBRARY = 8 * MIB
RESERVED = 1 << 40
# The script's address space: far less than a terabyte's pagemap (2 GiB) read at once.
SCRIPT_ADDRESS_SPACE = 1 << 30
SKIP_RETURN_CODE = 77

# A process that names itself, maps the library file and touches every page of it, then
# says "ready" and sleeps; the browser program also makes the shared memory and its two
# WebKit processes, which it shares with them. The browser program and the other browser
# reserve a terabyte; with "churn" the WebKit processes and the other browser keep starting
# children that end.
PROCESS = r"""
import ctypes, mmap, os, sys, time
def name(text):
    ctypes.CDLL(None).prctl(15, text.encode(), 0, 0, 0)
def touch_library(path):
    with open(path, "rb") as f:
        m = mmap.mmap(f.fileno(), 0, prot=mmap.PROT_READ)
    sum(m[i] for i in range(0, len(m), mmap.PAGESIZE))
    return m
def reserve(size):
    # Private anonymous, not reserved in the swap (MAP_NORESERVE): first, middle and last
    # pages touched.
    noreserve = getattr(mmap, "MAP_NORESERVE", 0x4000)
    m = mmap.mmap(-1, size, flags=mmap.MAP_PRIVATE | mmap.MAP_ANONYMOUS | noreserve)
    for at in (0, size // 2, size - mmap.PAGESIZE):
        m[at] = 1
    return m
def say_ready():
    # One write, whole: the processes share the pipe, and an unbuffered print writes the
    # line and its end apart.
    os.write(1, b"ready\n")
def churn():
    # Children that live a moment each, one after the other, as long as the process lives:
    # never the same ones in two listings of the processes.
    while True:
        child = os.fork()
        if child == 0:
            time.sleep(0.1)
            os._exit(0)
        os.waitpid(child, 0)
role, library, shared_size = sys.argv[1], sys.argv[2], int(sys.argv[3])
churning = len(sys.argv) > 4 and sys.argv[4] == "churn"
kept = []
if role == "browser":
    name("webview-helper")
    kept.append(touch_library(library))
    kept.append(reserve(RESERVED))
    shared = mmap.mmap(-1, shared_size, flags=mmap.MAP_SHARED)
    for i in range(0, shared_size, mmap.PAGESIZE):
        shared[i] = 1
    for child in ("WebKitWebProcess", "WebKitNetworkProcess"):
        if os.fork() == 0:
            name(child)
            sum(shared[i] for i in range(0, shared_size, mmap.PAGESIZE))
            say_ready()
            if churning:
                churn()
            time.sleep(600)
            os._exit(0)
elif role == "other":
    name("other-browser")
    kept.append(touch_library(library))
    kept.append(reserve(RESERVED))
else:
    name("stranger")
say_ready()
if churning and role == "other":
    churn()
time.sleep(600)
""".replace("RESERVED", str(RESERVED))

# The stand-in lobby: its browser program, and a child of another name that is not one.
LOBBY = r"""
import subprocess, sys, time
code, library, size, mode = sys.argv[1:5]
browser = subprocess.Popen([sys.executable, "-c", code, "browser", library, size, mode],
                           stdout=sys.stdout)
stranger = subprocess.Popen([sys.executable, "-c", code, "stranger", library, size, mode],
                            stdout=sys.stdout)
time.sleep(600)
"""


def limited_address_space():
    resource.setrlimit(resource.RLIMIT_AS, (SCRIPT_ADDRESS_SPACE, SCRIPT_ADDRESS_SPACE))


def values(pid):
    done = subprocess.run([sys.executable, str(SCRIPT), str(pid), "--values"],
                          capture_output=True, text=True, timeout=300,
                          preexec_fn=limited_address_space)
    if done.returncode != 0:
        raise AssertionError("the script failed:\n" + done.stderr)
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


def frames_readable():
    """Whether this process can read page frames: a touched page's frame number in its
    pagemap (0 without the right to see it) and that frame's count."""
    page = mmap.mmap(-1, mmap.PAGESIZE)
    page[0] = 1
    address = ctypes.addressof(ctypes.c_char.from_buffer(page))
    try:
        with open("/proc/self/pagemap", "rb") as f:
            entry = int.from_bytes(os.pread(f.fileno(), 8, address // mmap.PAGESIZE * 8),
                                   "little")
        frame = entry & ((1 << 55) - 1)
        if not frame:
            return False
        with open("/proc/kpagecount", "rb") as f:
            return len(os.pread(f.fileno(), 8, frame * 8)) == 8
    except PermissionError:
        return False


def close_to(test, found, expected, what):
    """Figures taken at different moments of live processes, beside others that start and
    end: within 2 MiB or 5 %."""
    test.assertAlmostEqual(found, expected, delta=max(2, 0.05 * expected), msg=what)


def load_script():
    spec = importlib.util.spec_from_file_location("tree_memory", SCRIPT)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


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
            p.stdout.close()
        self.folder.cleanup()

    def start(self, args, ready):
        """Starts a process group of its own and waits for its `ready` lines."""
        p = subprocess.Popen(args, stdout=subprocess.PIPE, text=True, start_new_session=True)
        self.started.append(p)
        for _ in range(ready):
            self.assertEqual(p.stdout.readline().strip(), "ready")
        return p

    def start_trees(self, mode):
        lobby = self.start(
            [sys.executable, "-c", LOBBY, PROCESS, self.library, str(SHARED), mode], 4)
        self.start([sys.executable, "-c", PROCESS, "other", self.library, "0", mode], 1)
        return lobby

    def test_the_tree_its_shared_pages_and_the_other_browsers_share(self):
        lobby = self.start_trees("still")
        under = descendants(lobby.pid)
        tree = [lobby.pid] + [p for p, name in under.items() if name != "stranger"]
        self.assertEqual(sorted(under.values()),
                         ["WebKitNetworkPr", "WebKitWebProces", "stranger", "webview-helper"])

        found = values(lobby.pid)
        self.assertEqual(found["helpers"], 1)
        self.assertEqual(found["webkit"], 2)
        self.assertGreaterEqual(found["others"], 1)
        # The kernel's own figures of exactly the tree (the stranger child left out), read
        # around the script's reading: the processes are at rest, so their resident and
        # private dirty pages hold still; their PSS does not (other programs start and end
        # with the same libraries mapped), it lies between their private pages and RSS.
        close_to(self, found["rss"], kernel_sum(tree, "Rss"), "RSS")
        close_to(self, found["dirty"], kernel_sum(tree, "Private_Dirty"), "private dirty")
        self.assertGreater(found["rss"], 3 * SHARED / MIB)
        self.assertLessEqual(found["uss"] - 0.2, found["pss"])
        self.assertLessEqual(found["pss"], found["rss"] + 0.2)

        if not frames_readable():
            self.assertIsNone(found["pss_alone"])
            self.skipTest("the page frames cannot be read")
        # The page walk counts as the kernel does.
        close_to(self, found["pss_walked"], found["pss"], "the page walk's PSS")
        # Alone, the 16 MiB the three processes share count once, where RSS counts them
        # three times.
        self.assertGreater(found["rss"] - found["pss_alone"], 2 * SHARED / MIB * 0.95)
        self.assertGreater(found["pss_alone"], SHARED / MIB + LIBRARY / MIB)
        # The library's pages the other browser maps too count whole alone, where the
        # kernel gives the tree half of them; so they do without the other browser.
        self.assertGreater(found["pss_alone"] - found["pss"], LIBRARY / MIB / 2 * 0.9)
        self.assertGreater(found["pss_no_other_browser"] - found["pss"],
                           LIBRARY / MIB / 2 * 0.9)
        # Fewer sharers, never less (within what the pages' moves between readings give).
        self.assertGreaterEqual(found["pss_alone"] + 0.5, found["pss_no_other_browser"])

    def test_processes_that_start_and_end_during_the_walk(self):
        # A WebKit process of the tree and the other browser fork children that end at
        # once, all the time; the other browser's map the library too.
        lobby = self.start_trees("churn")
        found = values(lobby.pid)
        self.assertEqual(found["helpers"], 1)
        self.assertGreater(found["rss"], 3 * SHARED / MIB)
        if not frames_readable():
            self.assertIsNone(found["pss_alone"])
            self.skipTest("the page frames cannot be read")
        for name in ("pss_alone", "pss_no_other_browser", "pss_walked", "lobby_pss"):
            self.assertIsNotNone(found[name], name)
        self.assertGreater(found["pss_alone"], SHARED / MIB + LIBRARY / MIB)
        self.assertGreaterEqual(found["pss_alone"] + 0.5, found["pss_no_other_browser"])


class MappingsTest(unittest.TestCase):
    def test_which_mappings_of_other_programs_can_share_with_the_tree(self):
        script = load_script()
        cases = [  # (permissions, name, private anonymous)
            ("rw-p", "", True),
            ("rw-p", "[heap]", True),
            ("rw-p", "[stack]", True),
            ("rw-p", "[anon:scudo]", True),
            ("r-xp", "[vdso]", False),
            ("r--p", "[vvar]", False),
            ("r-xp", "/usr/lib/libLLVM-15.so.1", False),
            ("rw-p", "/usr/lib/libLLVM-15.so.1", False),
            ("rw-s", "/dev/zero (deleted)", False),
            ("rw-s", "[anon_shmem:pool]", False),
            ("rw-s", "/SYSV00000000 (deleted)", False),
        ]
        for perms, name, expected in cases:
            with self.subTest(perms=perms, name=name):
                self.assertEqual(script.privately_anonymous(perms, name), expected)

    def test_the_frames_found_with_and_without_the_kernels_scan(self):
        # Older kernels have no pagemap scan: the chunked read finds the same pages, in a
        # terabyte of which three are touched.
        script = load_script()
        if not frames_readable():
            self.skipTest("the page frames cannot be read")
        folder = tempfile.TemporaryDirectory(prefix="tree_memory_")
        self.addCleanup(folder.cleanup)
        library = os.path.join(folder.name, "libLLVM-standin.so")
        pathlib.Path(library).write_bytes(b"\1" * mmap.PAGESIZE)
        child = subprocess.Popen(
            [sys.executable, "-c", PROCESS, "other", library, "0", "still"],
            stdout=subprocess.PIPE, text=True, start_new_session=True)
        try:
            self.assertEqual(child.stdout.readline().strip(), "ready")
            ranges = [m for m in script.mappings_of(child.pid) if m[1] - m[0] == RESERVED]
            self.assertEqual(len(ranges), 1)
            scanned = script.frames(child.pid, ranges)
            script.present_ranges = lambda fd, start, end: None
            read = script.frames(child.pid, ranges)
            self.assertEqual(len(scanned), 3)
            self.assertEqual(sorted(read), sorted(scanned))
        finally:
            os.killpg(child.pid, signal.SIGKILL)
            child.wait()
            child.stdout.close()


if __name__ == "__main__":
    # Where the page frames cannot be read, the figures that need them are not checked:
    # the run ends as skipped rather than passed.
    result = unittest.main(exit=False).result
    if not result.wasSuccessful():
        sys.exit(1)
    sys.exit(SKIP_RETURN_CODE if result.skipped else 0)
