#!/usr/bin/env python3
"""Runs every test of a build folder with CTest; the test script's run (scripts/test.sh).

    run_tests.py BUILD --jobs N --timeout SECONDS [--leak-check-reruns K]

Exit 0 when every test passed; otherwise the failed tests run once more, one at a time, so
that what they printed stands last in a long log, and the exit code is 1.

With --leak-check-reruns (the sanitizer build), a test that failed only because
LeakSanitizer's own tracer crashed at the process's exit, after the test had passed, runs
alone again, up to K times, and counts as passed when one of those runs passes. The tracer
stops every thread of the process to look for leaks and can crash while a thread it did not
start (a library's) lives or ends. A leak report, a sanitizer's error, a failed check, a
time-out or a crash of the test itself is never excused, and neither is a test whose runs
alone keep crashing the tracer.
"""

import argparse
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ElementTree

# GoogleTest's last line for a run whose every test passed, and the line of a failed one.
PASSED = re.compile(r"^\[  PASSED  \] [1-9][0-9]* tests?\.$")
FAILED = re.compile(r"^\[  FAILED  \] ")
# LeakSanitizer's words when its tracer thread crashed (sanitizer_stoptheworld) and the
# leak check gave up on it (lsan_common); nothing else of a sanitizer may be in the output.
TRACER_CRASHED = re.compile(
    r"^Tracer caught signal [0-9]+: addr=0x[0-9a-f]+ pc=0x[0-9a-f]+ sp=0x[0-9a-f]+$")
LEAK_CHECK_GAVE_UP = re.compile(r"^==[0-9]+==LeakSanitizer has encountered a fatal error\.$")
SANITIZER_REPORT = re.compile(
    r"ERROR: (LeakSanitizer|AddressSanitizer|UndefinedBehaviorSanitizer|ThreadSanitizer)"
    r"|^SUMMARY: |: runtime error: |WARNING: ThreadSanitizer")
# CTest's summary line of a failed test: number, name and why it failed.
SUMMARY_LINE = re.compile(r"^\s*([0-9]+) - (.*) \(([^()]*)\)$")


def only_the_tracer_crashed(output):
    """Whether `output` is that of a test that passed and whose leak check then gave up
    because its tracer crashed, with no other report of any sanitizer. Either of the two
    lines is enough (a long output may have lost the first), but it comes after the pass."""
    lines = output.splitlines()
    passed = [i for i, line in enumerate(lines) if PASSED.match(line)]
    signature = [i for i, line in enumerate(lines)
                 if TRACER_CRASHED.match(line) or LEAK_CHECK_GAVE_UP.match(line)]
    if not passed or not signature:
        return False
    if any(FAILED.match(line) or SANITIZER_REPORT.search(line) for line in lines):
        return False
    return passed[-1] < signature[0]


def run_ctest(arguments, build):
    """Runs CTest in `build`, its lines passed on as they come. (exit code, {number: (name,
    why)} of the failed tests from its summary, {name: output} from its JUnit report)."""
    with tempfile.TemporaryDirectory() as scratch:
        junit = os.path.join(scratch, "results.xml")
        command = ["ctest", "--output-junit", junit] + arguments
        process = subprocess.Popen(command, cwd=build, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT, text=True, errors="replace")
        failed = {}
        in_summary = False
        for line in process.stdout:
            sys.stdout.write(line)
            sys.stdout.flush()
            if line.startswith("The following tests FAILED:"):
                in_summary = True
                continue
            match = SUMMARY_LINE.match(line.rstrip("\n")) if in_summary else None
            if match:
                failed[int(match.group(1))] = (match.group(2), match.group(3))
        code = process.wait()
        outputs = {}
        try:
            for case in ElementTree.parse(junit).getroot().iter("testcase"):
                out = case.find("system-out")
                outputs[case.get("name")] = (out.text or "") if out is not None else ""
        except (OSError, ElementTree.ParseError):
            pass  # no report: nothing can be told apart, every failure stands
        return code, failed, outputs


def run_one(number, timeout, build):
    """Runs test `number` alone; (whether it passed, its output)."""
    code, _, outputs = run_ctest(
        ["-I", "%d,%d" % (number, number), "--output-on-failure", "--timeout", str(timeout),
         "--test-output-truncation", "middle"], build)
    output = next(iter(outputs.values()), "") if len(outputs) == 1 else ""
    return code == 0 and len(outputs) == 1, output


def excuse_tracer_crashes(failed, outputs, reruns, timeout, build):
    """The numbers of the failed tests that stay failed once the tracer's crashes are run
    again alone."""
    crashed = sorted(number for number, (name, why) in failed.items()
                     if why == "Failed" and only_the_tracer_crashed(outputs.get(name, "")))
    if not crashed:
        return sorted(failed)
    print("== %d of the %d failed tests only crashed LeakSanitizer's tracer after they had "
          "passed: each runs alone again, %d times at most ==" % (len(crashed), len(failed),
                                                                  reruns), flush=True)
    staying = [number for number in failed if number not in crashed]
    for number in crashed:
        name = failed[number][0]
        for attempt in range(1, reruns + 1):
            passed, output = run_one(number, timeout, build)
            if passed:
                print("-- %s passed alone (run %d)" % (name, attempt), flush=True)
                break
            if not only_the_tracer_crashed(output):
                print("-- %s failed alone (run %d), not in the tracer" % (name, attempt),
                      flush=True)
                staying.append(number)
                break
            print("-- %s crashed the tracer alone too (run %d)" % (name, attempt), flush=True)
        else:
            staying.append(number)
    return sorted(staying)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--jobs", type=int, required=True)
    parser.add_argument("--timeout", type=int, required=True)
    parser.add_argument("--leak-check-reruns", type=int, default=0)
    options = parser.parse_args()

    # A long output keeps its head and its tail, where a test's end and the sanitizers' words
    # stand.
    code, failed, outputs = run_ctest(
        ["--output-on-failure", "--parallel", str(options.jobs), "--timeout",
         str(options.timeout), "--test-output-truncation", "middle"], options.build)
    if code == 0:
        return 0
    staying = sorted(failed)
    if options.leak_check_reruns > 0 and failed:
        staying = excuse_tracer_crashes(failed, outputs, options.leak_check_reruns,
                                        options.timeout, options.build)
        if not staying:
            print("== every test passed: %d only alone, after crashing LeakSanitizer's tracer in "
                  "the run of all ==" % len(failed), flush=True)
            return 0
    if staying:
        # The log of a long run shows only its head and tail: the failed tests run once more
        # on their own, so what they printed stands last.
        print("== the failed tests once more, one at a time ==", flush=True)
        for number in staying:
            run_one(number, options.timeout, options.build)
        print("== failed: %s ==" % ", ".join(failed[n][0] for n in staying), flush=True)
    else:
        # CTest failed without naming a test (no test found, a broken test file).
        print("== ctest failed (exit code %d) ==" % code, flush=True)
    return 1


if __name__ == "__main__":
    sys.exit(main())
