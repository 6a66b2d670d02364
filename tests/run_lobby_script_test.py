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


def run_with_centre(centre, wait, gone_first=False):
    """(exit code, standard error) of the script's centre lines with `centre` (a bash
    command group) in place of the game centre, ending `wait` seconds later. With
    `gone_first` the script goes on only once the centre has ended and bash has forgotten
    it."""
    lines = centre_lines()
    lines[0] = "coproc CENTRE %s" % centre
    if gone_first:
        lines.insert(1, 'while [ -n "${CENTRE_PID:-}" ]; do sleep 0.05; done')
    script = "set -euo pipefail\n%s\nsleep %s\n" % ("\n".join(lines), wait)
    done = subprocess.run(["bash", "-c", script], capture_output=True, text=True, timeout=120)
    return done.returncode, done.stderr


class RunLobbyScriptTest(unittest.TestCase):
    def test_a_centre_that_ended_first_is_left_without_a_word(self):
        for gone_first in (False, True):
            with self.subTest(gone_first=gone_first):
                code, errors = run_with_centre("{ exit 0; }", 1, gone_first)
                self.assertEqual(code, 0)
                self.assertEqual(errors, "")

    def test_a_running_centre_is_asked_to_end(self):
        with tempfile.TemporaryDirectory() as folder:
            heard = os.path.join(folder, "heard")
            code, errors = run_with_centre(
                "{ read -r line; echo \"$line\" > '%s'; }" % heard, 0.2)
            self.assertEqual(code, 0)
            self.assertEqual(errors, "")
            # The stand-in reads after the script has ended: wait for its line.
            for _ in range(600):
                if os.path.exists(heard) and open(heard).read():
                    break
                subprocess.run(["sleep", "0.1"], check=True)
            with open(heard) as f:
                self.assertEqual(f.read(), "quit\n")


if __name__ == "__main__":
    unittest.main()
