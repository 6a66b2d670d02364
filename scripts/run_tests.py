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
# The test programs' own word that threads outlived the tests (tests/support/main): the very
# cause of a tracer's crash, never excused.
THREADS_LEFT = re.compile(r"^background threads still running at the end$"
                          r"|^threads still running at the exit: ")
# CTest's summary line of a failed test: number, name and why it failed, and its count.
SUMMARY_LINE = re.compile(r"^\s*([0-9]+) - (.*) \(([^()]*)\)$")
FAILED_COUNT = re.compile(r"^[0-9]+% tests passed, ([0-9]+) tests? failed out of [0-9]+$")
# CTest's words for a fault of the test files themselves (a test list that cannot be read).
CTEST_ERROR = re.compile(r"^CMake Error|^CTest Error|Unable to find executable")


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
    if any(FAILED.match(line) or SANITIZER_REPORT.search(line) or THREADS_LEFT.match(line)
           for line in lines):
        return False
    return passed[-1] < signature[0]


class CtestRun:
    """What one run of CTest told: its exit code, the failed tests of its summary ({number:
    (name, why)}), how many it counted failed (None: no count), whether it reported a fault
    of its own, and each test's output from its JUnit report ({name: output})."""

    def __init__(self):
        self.code = 0
        self.failed = {}
        self.failed_count = None
        self.ctest_error = False
        self.outputs = {}

    def only_tests_failed(self):
        """Whether the run failed for its listed tests alone: nothing else can be excused."""
        return not self.ctest_error and self.failed_count == len(self.failed)


def run_ctest(arguments, build):
    """Runs CTest in `build`, its output passed on byte for byte as it comes (the programs
    print GBK, whatever the locale), a CtestRun of what it told."""
    run = CtestRun()
    with tempfile.TemporaryDirectory() as scratch:
        junit = os.path.join(scratch, "results.xml")
        command = ["ctest", "--output-junit", junit] + arguments
        process = subprocess.Popen(command, cwd=build, stdout=subprocess.PIPE,
                                   stderr=subprocess.STDOUT)
        in_summary = False
        for raw in process.stdout:
            sys.stdout.buffer.write(raw)
            sys.stdout.buffer.flush()
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            if CTEST_ERROR.search(line):
                run.ctest_error = True
            count = FAILED_COUNT.match(line)
            if count:
                run.failed_count = int(count.group(1))
            if line.startswith("The following tests FAILED:"):
                in_summary = True
                continue
            match = SUMMARY_LINE.match(line) if in_summary else None
            if match:
                run.failed[int(match.group(1))] = (match.group(2), match.group(3))
        run.code = process.wait()
        try:
            for case in ElementTree.parse(junit).getroot().iter("testcase"):
                out = case.find("system-out")
                run.outputs[case.get("name")] = (out.text or "") if out is not None else ""
        except (OSError, ElementTree.ParseError):
            pass  # no report: nothing can be told apart, every failure stands
    return run


def run_one(number, timeout, build):
    """Runs test `number` alone; (whether it passed, its output)."""
    run = run_ctest(
        ["-I", "%d,%d" % (number, number), "--output-on-failure", "--timeout", str(timeout),
         "--test-output-truncation", "middle"], build)
    output = next(iter(run.outputs.values()), "") if len(run.outputs) == 1 else ""
    return run.code == 0 and len(run.outputs) == 1, output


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
    run = run_ctest(
        ["--output-on-failure", "--parallel", str(options.jobs), "--timeout",
         str(options.timeout), "--test-output-truncation", "middle"], options.build)
    code, failed, outputs = run.code, run.failed, run.outputs
    if code == 0:
        return 0
    staying = sorted(failed)
    if options.leak_check_reruns > 0 and failed and run.only_tests_failed():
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
    if not staying or not run.only_tests_failed():
        # CTest failed beyond the tests it named (no test found, a broken test file).
        print("== ctest failed beyond the tests it lists (exit code %d) ==" % code, flush=True)
    return 1


if __name__ == "__main__":
    sys.exit(main())
