"""The test script's run (scripts/run_tests.py) on a small CTest project of stand-in tests:
a test that failed only because LeakSanitizer's tracer crashed after the test had passed
runs alone again and counts as passed when it then passes; a leak report, any other
sanitizer's report, a failed check, a time-out or a crash of the test itself fails the run
as before, and so does a test whose runs alone keep crashing the tracer. Without the reruns
(the normal build) nothing is excused. Python 3 standard library, CMake and CTest only."""

import importlib.util
import os
import pathlib
import shutil
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[1] / "scripts" / "run_tests.py"

# A stand-in test: its runs so far counted in a file, it plays the plan's step for this run
# (the last step again once the plan is spent).
STAND_IN = textwrap.dedent(r'''
    import os, signal, sys, time
    plan, runs = sys.argv[1].split(","), sys.argv[2]
    count = int(open(runs).read()) if os.path.exists(runs) else 0
    open(runs, "w").write(str(count + 1))
    step = plan[min(count, len(plan) - 1)]
    out, err = sys.stdout, sys.stderr
    def passed():
        out.write("[ RUN      ] Suite.Case\n[       OK ] Suite.Case (5 ms)\n")
        out.write("[==========] 1 test from 1 test suite ran. (5 ms total)\n")
        out.write("[  PASSED  ] 1 test.\n")
        out.flush()
    def tracer():
        err.write("Tracer caught signal 11: addr=0x7f0c2a1b4000 pc=0x55d1c0ffee10 "
                  "sp=0x7f0c29ffe7c0\n")
        err.write("==4242==LeakSanitizer has encountered a fatal error.\n")
        err.write("==4242==HINT: For debugging, try setting environment variable "
                  "LSAN_OPTIONS=verbosity=1:log_threads=1\n")
        err.write("==4242==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)\n")
        err.flush()
    if step == "pass":
        passed()
        sys.exit(0)
    if step == "tracer":
        passed()
        tracer()
        sys.exit(1)
    if step == "leak":
        passed()
        err.write("\n=================================================================\n"
                  "==4242==ERROR: LeakSanitizer: detected memory leaks\n\n"
                  "Direct leak of 24 byte(s) in 1 object(s) allocated from:\n"
                  "    #0 0x7f in operator new(unsigned long)\n\n"
                  "SUMMARY: AddressSanitizer: 24 byte(s) leaked in 1 allocation(s).\n")
        sys.exit(1)
    if step == "ubsan":
        passed()
        err.write("lobby/x.cpp:12:5: runtime error: signed integer overflow\n")
        tracer()
        sys.exit(1)
    if step == "failed-check":
        out.write("[  FAILED  ] Suite.Case (5 ms)\n[  FAILED  ] 1 test, listed below:\n")
        out.flush()
        tracer()
        sys.exit(1)
    if step == "gbk":
        passed()
        os.write(2, "登录失败\n".encode("gbk"))
        tracer()
        sys.exit(1)
    if step == "threads-left":
        passed()
        err.write("background threads still running at the end\n")
        tracer()
        sys.exit(1)
    if step == "hang":
        passed()
        tracer()
        time.sleep(60)
    if step == "crash":
        passed()
        tracer()
        os.kill(os.getpid(), signal.SIGSEGV)
    sys.exit(3)
''')


PASSED_RUN = ("[ RUN      ] Suite.Case\n[       OK ] Suite.Case (5 ms)\n"
              "[==========] 1 test from 1 test suite ran. (5 ms total)\n[  PASSED  ] 1 test.\n")
TRACER_LINE = "Tracer caught signal 11: addr=0xb98 pc=0x7f509ece80f0 sp=0x7f509b5ffd10\n"
GAVE_UP_LINE = "==28648==LeakSanitizer has encountered a fatal error.\n"
HINT_LINES = ("==28648==HINT: For debugging, try setting environment variable "
              "LSAN_OPTIONS=verbosity=1:log_threads=1\n"
              "==28648==HINT: LeakSanitizer does not work under ptrace (strace, gdb, etc)\n")
LEAK_LINES = ("==4242==ERROR: LeakSanitizer: detected memory leaks\n\n"
              "Direct leak of 24 byte(s) in 1 object(s) allocated from:\n"
              "SUMMARY: AddressSanitizer: 24 byte(s) leaked in 1 allocation(s).\n")


def load_script():
    spec = importlib.util.spec_from_file_location("run_tests", SCRIPT)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class TracerCrashSignature(unittest.TestCase):
    """What the script takes for a crash of the tracer after a passed test, on outputs as
    the sanitizers' runtime writes them."""

    CASES = [
        ("the tracer's line and the give-up after a pass", PASSED_RUN + TRACER_LINE +
         GAVE_UP_LINE + HINT_LINES, True),
        ("the give-up alone after a pass", PASSED_RUN + GAVE_UP_LINE + HINT_LINES, True),
        ("the tracer's line alone after a pass", PASSED_RUN + TRACER_LINE, True),
        ("a pass alone", PASSED_RUN, False),
        ("no pass", "[ RUN      ] Suite.Case\n" + TRACER_LINE + GAVE_UP_LINE, False),
        ("no test ran", "[  PASSED  ] 0 tests.\n" + TRACER_LINE + GAVE_UP_LINE, False),
        ("a crash in a probe child before the pass", TRACER_LINE + GAVE_UP_LINE + PASSED_RUN,
         False),
        ("a failed check", PASSED_RUN.replace("[  PASSED  ] 1 test.",
                                              "[  FAILED  ] Suite.Case (5 ms)") + TRACER_LINE +
         GAVE_UP_LINE, False),
        ("a leak report", PASSED_RUN + LEAK_LINES + TRACER_LINE + GAVE_UP_LINE, False),
        ("undefined behaviour", PASSED_RUN + "lobby/x.cpp:12:5: runtime error: signed integer "
         "overflow\n" + TRACER_LINE + GAVE_UP_LINE, False),
        ("an address error", "==1==ERROR: AddressSanitizer: heap-use-after-free on address "
         "0x602\n" + PASSED_RUN + TRACER_LINE + GAVE_UP_LINE, False),
        ("other words of the tracer", PASSED_RUN + "Tracer caught a cold\n", False),
        ("threads the tests left running", PASSED_RUN + "background threads still running at "
         "the end\n" + TRACER_LINE + GAVE_UP_LINE, False),
    ]

    def test_the_signature_and_nothing_else(self):
        script = load_script()
        for why, output, expected in self.CASES:
            with self.subTest(why):
                self.assertEqual(script.only_the_tracer_crashed(output), expected)


class RunTestsScript(unittest.TestCase):
    def setUp(self):
        if not shutil.which("ctest") or not shutil.which("cmake"):
            self.skipTest("CMake is not installed")
        self.folder = tempfile.TemporaryDirectory(prefix="run_tests_script_")
        self.root = pathlib.Path(self.folder.name)

    def tearDown(self):
        self.folder.cleanup()

    def run_script(self, plans, reruns=3, environment=None):
        """Makes a project whose tests play `plans` ({name: "step,step"}), runs the script on
        it (in `environment`, or this one's); (exit code, output, each byte one character)."""
        source = self.root / "source"
        source.mkdir()
        (source / "stand_in.py").write_text(STAND_IN)
        lines = ["cmake_minimum_required(VERSION 3.20)", "project(stand_ins NONE)",
                 "enable_testing()"]
        for name, plan in plans.items():
            lines.append('add_test(NAME "%s" COMMAND "%s" "%s" "%s" "%s")' % (
                name, sys.executable, source / "stand_in.py", plan, self.counter(name)))
        (source / "CMakeLists.txt").write_text("\n".join(lines) + "\n")
        build = self.root / "build"
        subprocess.run(["cmake", "-S", str(source), "-B", str(build)], check=True,
                       capture_output=True, timeout=120)
        command = [sys.executable, str(SCRIPT), str(build), "--jobs", "2", "--timeout", "5"]
        if reruns:
            command += ["--leak-check-reruns", str(reruns)]
        done = subprocess.run(command, capture_output=True, timeout=300, env=environment)
        return done.returncode, (done.stdout + done.stderr).decode("latin-1")

    def counter(self, name):
        return self.root / (name.replace("/", "_") + ".runs")

    def runs(self, name):
        return int(self.counter(name).read_text())

    def test_a_run_that_passes_passes_once(self):
        code, output = self.run_script({"Suite.A": "pass", "Suite.B": "pass"})
        self.assertEqual(code, 0, output)
        self.assertEqual(self.runs("Suite.A"), 1)

    def test_a_tracer_crash_after_a_pass_runs_alone_again_and_counts_when_it_passes(self):
        code, output = self.run_script({"Suite.Crashed": "tracer,tracer,pass",
                                        "Suite/Typed.Other/0": "pass"})
        self.assertEqual(code, 0, output)
        self.assertEqual(self.runs("Suite.Crashed"), 3)
        self.assertEqual(self.runs("Suite/Typed.Other/0"), 1)
        self.assertIn("-- Suite.Crashed passed alone (run 2)", output)
        self.assertIn("== every test passed: 1 only alone", output)

    def test_a_test_that_keeps_crashing_the_tracer_alone_fails(self):
        code, output = self.run_script({"Suite.Crashed": "tracer"})
        self.assertNotEqual(code, 0, output)
        # The run of all, three alone, and once more at the end for the log.
        self.assertEqual(self.runs("Suite.Crashed"), 5)
        self.assertIn("== failed: Suite.Crashed ==", output)

    def test_a_real_leak_is_never_run_again_as_a_tracer_crash(self):
        code, output = self.run_script({"Suite.Leaks": "leak,pass"})
        self.assertNotEqual(code, 0, output)
        self.assertEqual(self.runs("Suite.Leaks"), 2, "the run of all and the one for the log")
        self.assertNotIn("passed alone", output)
        self.assertIn("== failed: Suite.Leaks ==", output)

    def test_a_leak_met_when_run_alone_fails(self):
        code, output = self.run_script({"Suite.Crashed": "tracer,leak,pass"})
        self.assertNotEqual(code, 0, output)
        self.assertIn("-- Suite.Crashed failed alone (run 1), not in the tracer", output)
        self.assertIn("== failed: Suite.Crashed ==", output)

    def test_other_faults_beside_a_tracer_crash_are_never_excused(self):
        for step in ["ubsan", "failed-check", "hang", "crash"]:
            with self.subTest(step=step):
                self.tearDown()
                self.setUp()
                code, output = self.run_script({"Suite.Faulty": step + ",pass"})
                self.assertNotEqual(code, 0, output)
                self.assertNotIn("passed alone", output)
                self.assertIn("== failed: Suite.Faulty ==", output)

    def test_a_real_failure_beside_an_excused_crash_still_fails_the_run(self):
        code, output = self.run_script({"Suite.Crashed": "tracer,pass", "Suite.Faulty": "leak",
                                        "Suite.Fine": "pass"})
        self.assertNotEqual(code, 0, output)
        self.assertIn("-- Suite.Crashed passed alone (run 1)", output)
        self.assertIn("== failed: Suite.Faulty ==", output)

    def test_the_tests_output_reaches_the_log_byte_for_byte_in_any_locale(self):
        environment = {k: v for k, v in os.environ.items()
                       if not k.startswith(("LC_", "PYTHONIO", "PYTHONUTF8", "LANG"))}
        environment.update(LC_ALL="C", PYTHONUTF8="0")
        code, output = self.run_script({"Suite.Gbk": "gbk,pass"}, environment=environment)
        self.assertEqual(code, 0, output)
        self.assertIn("登录失败".encode("gbk").decode("latin-1"), output)
        self.assertNotIn("Traceback", output)

    def test_threads_left_running_are_never_excused(self):
        code, output = self.run_script({"Suite.Threads": "threads-left,pass"})
        self.assertNotEqual(code, 0, output)
        self.assertNotIn("passed alone", output)
        self.assertIn("== failed: Suite.Threads ==", output)

    def test_without_the_reruns_a_tracer_crash_fails(self):
        code, output = self.run_script({"Suite.Crashed": "tracer,pass"}, reruns=0)
        self.assertNotEqual(code, 0, output)
        self.assertNotIn("passed alone", output)
        self.assertIn("== failed: Suite.Crashed ==", output)


if __name__ == "__main__":
    unittest.main()
