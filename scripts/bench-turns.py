#!/usr/bin/env python3
"""Times the sign-in and the room entry of two builds in turns and prints the rows of the
table in docs/benchmarks.md.

  python3 scripts/bench-turns.py BEFORE_BUILD AFTER_BUILD [--rounds N]

Each round runs build/tests/bin/signin_bench and build/tests/bin/room_bench of the build
before, then of the build after (both benches with their defaults: the repeats in one process
and the first of each of several new processes; SIGNIN_BENCH_RUNS, SIGNIN_BENCH_FIRSTS,
ROOM_BENCH_RUNS and ROOM_BENCH_FIRSTS pass through). A row gives, for each build, the
min-median-max of the rounds' medians: the ratio to the minimal client, then the lobby's and
the minimal client's milliseconds; for the first of a process also the ratio to the minimal
client's second turn in that process (a new interpreter's first exchange is slower). The load average at each run is printed beside.
"""

import argparse
import json
import os
import subprocess
import sys
import tempfile
import time

# (bench program, benchmark name before "/iterations", the row's words)
ROWS = [
    ("signin_bench", "BM_SignIn", "sign-in, the repeats' median (Return -> the lobby seen)"),
    ("signin_bench", "BM_FirstSignIn", "sign-in, the first of a process"),
    ("room_bench", "BM_RoomEntry/0", "room entry, demo room, the repeats' median"),
    ("room_bench", "BM_FirstRoomEntry/0", "room entry, demo room, the first after the sign-in"),
    ("room_bench", "BM_RoomEntry/1", "room entry, 100 tables, the repeats' median"),
    ("room_bench", "BM_FirstRoomEntry/1", "room entry, 100 tables, the first after the sign-in"),
]
BENCHES = ["signin_bench", "room_bench"]


def run_bench(build, bench, out_dir, tag):
    """{benchmark name: its counters, or {"error": message}} of one run of `bench`."""
    program = os.path.join(build, "tests", "bin", bench)
    out = os.path.join(out_dir, "%s-%s.json" % (bench, tag))
    with open(os.path.join(out_dir, "%s-%s.log" % (bench, tag)), "w") as log:
        subprocess.run([program, "--benchmark_out=" + out, "--benchmark_out_format=json"],
                       stdout=log, stderr=subprocess.STDOUT, check=False)
    results = {}
    try:
        with open(out) as f:
            report = json.load(f)
    except (OSError, ValueError) as e:
        return {"*": {"error": "no report (%s)" % e}}
    for b in report.get("benchmarks", []):
        name = b["name"].split("/iterations")[0]
        if b.get("error_occurred"):
            results[name] = {"error": b.get("error_message", "failed")}
        else:
            results[name] = b
    return results


def spread(values, digits):
    if not values:
        return "-"
    v = sorted(values)
    fmt = "%%.%df" % digits
    return "-".join(fmt % x for x in (v[0], v[len(v) // 2], v[-1]))


def cell(runs, name):
    """The min-median-max of the runs' ratio, lobby ms and minimal ms for benchmark `name`."""
    found = [r.get(name) or r.get("*") for r in runs]
    errors = [f["error"] for f in found if f and "error" in f]
    good = [f for f in found if f and "error" not in f]
    if not good:
        return "failed: " + (errors[0] if errors else "not run")
    text = "%s (lobby %s ms, minimal %s ms)" % (
        spread([f["ratio"] for f in good], 2), spread([f["lobby_ms"] for f in good], 1),
        spread([f["minimal_ms"] for f in good], 1))
    if all("warm_ratio" in f for f in good):
        text += "; against the minimal client's second turn %s" % spread(
            [f["warm_ratio"] for f in good], 2)
    if errors:
        text += "; %d of %d runs failed (%s)" % (len(errors), len(found), errors[0])
    return text


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("before", help="the build folder of the tree before")
    parser.add_argument("after", help="the build folder of the tree after")
    parser.add_argument("--rounds", type=int, default=3)
    args = parser.parse_args()
    for build in (args.before, args.after):
        for bench in BENCHES:
            if not os.access(os.path.join(build, "tests", "bin", bench), os.X_OK):
                sys.exit("no %s in %s/tests/bin: build it first" % (bench, build))
    runs = {"before": [], "after": []}
    loads = []
    start = time.strftime("%d %B %Y %H:%M", time.gmtime())
    with tempfile.TemporaryDirectory(prefix="bench_turns_") as out_dir:
        for r in range(args.rounds):
            for side, build in (("before", args.before), ("after", args.after)):
                results = {}
                for bench in BENCHES:
                    loads.append(os.getloadavg()[0])
                    print("round %d, %s: %s (load %.1f)" % (r + 1, side, bench, loads[-1]),
                          file=sys.stderr, flush=True)
                    results.update(run_bench(build, bench, out_dir, "%s%d" % (side, r)))
                runs[side].append(results)
    end = time.strftime("%H:%M", time.gmtime())
    print("%s-%s UTC, load %.1f-%.1f, rounds in turns: %d; min-median-max of the rounds' "
          "medians" % (start, end, min(loads), max(loads), args.rounds))
    print()
    print("| figure | before (%s) | after (%s) |" % (args.before, args.after))
    print("|---|---|---|")
    for _, name, words in ROWS:
        print("| %s | %s | %s |" % (words, cell(runs["before"], name), cell(runs["after"], name)))
    return 0


if __name__ == "__main__":
    sys.exit(main())
