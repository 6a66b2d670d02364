"""The run script's end (scripts/run-lobby.sh): when the script ends it asks the game
centre to end ("quit" on the centre's input), and a centre that has ended already is left
alone without a word on the terminal. The script's own lines from its coproc to its first
read of the centre run here with a stand-in centre (Python 3 standard library only)."""

import os
import pathlib
import subprocess
import tempfile
import unittest

SCRIPT = pathlib.Path(__file__).resolve().parents[1] / "scripts" / "run-lobby.sh"


def centre_lines():
    """The script's lines from the start of its centre up to its first read of it."""
    lines = SCRIPT.read_text().splitlines()
    start = next(i for i, line in enumerate(lines) if line.startswith("coproc CENTRE"))
    end = next(i for i, line in enumerate(lines) if line.startswith("web_port="))
    return lines[start:end]


def run_with_centre(centre, centre_ended=None, then=""):
    """(exit code, standard output, standard error) of the script's centre lines with
    `centre` (a bash command group) in place of the game centre, followed by `then`. With
    `centre_ended` "first" the script goes on only once the centre has ended and bash has
    forgotten it; with "last" the script ends only once the centre has ended (its process
    gone, whether or not bash has closed its descriptors yet)."""
    lines = centre_lines()
    lines[0] = "coproc CENTRE %s" % centre
    lines.insert(1, "centre_pid=${CENTRE_PID:-}")
    if centre_ended == "first":
        lines.insert(2, 'while [ -n "${CENTRE_PID:-}" ]; do sleep 0.05; done')
    if centre_ended == "last":
        lines.append('while [ -n "$centre_pid" ] && kill -0 "$centre_pid" 2>/dev/null; do '
                     'sleep 0.05; done')
    script = "set -euo pipefail\n%s\n%s\n" % ("\n".join(lines), then)
    done = subprocess.run(["bash", "-c", script], capture_output=True, text=True, timeout=120)
    return done.returncode, done.stdout, done.stderr


# A stand-in centre that stops reading its input but stays until the script has ended ($$
# in the stand-in is the script's own process, a zombie once ended until this test has
# its output): a line to it breaks the pipe.
DEAF_CENTRE = ("{ exec 0<&-; echo DEAF; "
               "while read -r _ _ state _ </proc/$$/stat && [ \"$state\" != Z ]; do "
               "sleep 0.05; done; } 2>/dev/null")
WAIT_UNTIL_DEAF = 'read -r _ <&"${CENTRE[0]}"'


class RunLobbyScriptTest(unittest.TestCase):
    def test_a_centre_that_ended_first_is_left_without_a_word(self):
        for centre_ended in ("last", "first"):
            with self.subTest(centre_ended=centre_ended):
                code, _, errors = run_with_centre("{ exit 0; }", centre_ended)
                self.assertEqual(code, 0)
                self.assertEqual(errors, "")

    def test_a_centre_that_stopped_reading_is_left_without_a_word(self):
        code, _, errors = run_with_centre(DEAF_CENTRE, then=WAIT_UNTIL_DEAF)
        self.assertEqual((code, errors), (0, ""))

    def test_a_line_to_a_centre_that_ended_fails_without_ending_the_script(self):
        cases = (("{ exit 0; }", "first", ""), (DEAF_CENTRE, None, WAIT_UNTIL_DEAF))
        for centre, centre_ended, wait in cases:
            with self.subTest(centre=centre):
                code, said, errors = run_with_centre(
                    centre, centre_ended, wait + "\ntell_centre hello || echo gone")
                self.assertEqual((code, said, errors), (0, "gone\n", ""))

    def test_a_running_centre_is_asked_to_end(self):
        with tempfile.TemporaryDirectory() as folder:
            heard = os.path.join(folder, "heard")
            code, _, errors = run_with_centre(
                "{ read -r line; echo \"$line\" > '%s'; }" % heard)
            self.assertEqual(code, 0)
            self.assertEqual(errors, "")
            # The stand-in reads after the script has ended: wait for its line.
            for _ in range(600):
                if os.path.exists(heard) and pathlib.Path(heard).read_text():
                    break
                subprocess.run(["sleep", "0.1"], check=True)
            with open(heard) as f:
                self.assertEqual(f.read(), "quit\n")

if __name__ == "__main__":
    unittest.main()
