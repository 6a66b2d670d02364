"""The include check itself, on small trees of its own: it must name a circle of any length
and the files that make it, let the port pattern pass, and still name an include that runs
back up the layers."""

import os
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import include_layers  # noqa: E402


class Tree:
    """A source tree in a temporary folder: {path: [included path, ...]}."""

    def __init__(self, files):
        self.folder = tempfile.TemporaryDirectory()
        for path, includes in files.items():
            full = os.path.join(self.folder.name, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write("#pragma once\n" if path.endswith(".h") else "")
                for included in includes:
                    f.write(f'#include "{included}"\n')
                f.write("int x;\n")

    def check(self, known=()):
        return include_layers.check(self.folder.name, known)

    def close(self):
        self.folder.cleanup()


class CircleTest(unittest.TestCase):
    def faults(self, files, known=()):
        tree = Tree(files)
        self.addCleanup(tree.close)
        return tree.check(known)

    def test_circle_of_three_sources_is_named_with_its_files(self):
        faults = self.faults({
            "base/a.h": [], "base/a.cpp": ["base/a.h", "base/b.h"],
            "base/b.h": [], "base/b.cpp": ["base/b.h", "base/c.h"],
            "base/c.h": [], "base/c.cpp": ["base/c.h", "base/a.h"],
            "base/d.h": ["base/a.h"], "base/d.cpp": ["base/d.h"],
        })
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("include circle of base/a, base/b, base/c", faults[0])
        for step in ("base/a.cpp includes base/b.h", "base/b.cpp includes base/c.h",
                     "base/c.cpp includes base/a.h"):
            self.assertIn(step, faults[0])
        self.assertNotIn("base/d", faults[0])

    def test_circles_of_every_length_through_headers_and_sources(self):
        cases = {
            "two headers": {"base/a.h": ["base/b.h"], "base/b.h": ["base/a.h"]},
            "header and source": {"base/a.h": ["base/b.h"], "base/b.h": [],
                                  "base/b.cpp": ["base/b.h", "base/a.h"]},
            "relative include": {"base/a.h": ["b.h"], "base/b.h": [],
                                 "base/b.cpp": ["a.h"]},
            "five modules": {f"base/m{i}.cpp": [f"base/m{(i + 1) % 5}.h"] for i in range(5)}
            | {f"base/m{i}.h": [] for i in range(5)},
            "across folders of one layer": {
                "lobby/main_window/w.h": [], "lobby/main_window/w.cpp": ["lobby/main_window/v.h"],
                "lobby/main_window/v.h": [],
                "lobby/main_window/v.cpp": ["lobby/main_window/w.h"]},
        }
        for name, files in cases.items():
            with self.subTest(name):
                faults = self.faults(files)
                self.assertEqual(len(faults), 1, faults)
                self.assertTrue(faults[0].startswith("include circle of "), faults)

    def test_port_owned_by_the_lower_module_breaks_the_circle(self):
        # The lower module declares the interface, the higher one implements it: one way only.
        faults = self.faults({
            "base/pool.h": ["base/pool_port.h"], "base/pool.cpp": ["base/pool.h"],
            "base/pool_port.h": [],
            "base/client.h": ["base/pool_port.h"], "base/client.cpp": ["base/client.h",
                                                                       "base/pool.h"],
        })
        self.assertEqual(faults, [])

    def test_a_known_circle_passes_only_while_it_does_not_grow(self):
        files = {"base/a.h": ["base/b.h"], "base/b.h": [], "base/b.cpp": ["base/a.h"]}
        self.assertEqual(self.faults(files, [{"base/a", "base/b", "base/x"}]), [])
        grown = dict(files, **{"base/b.cpp": ["base/a.h", "base/c.h"], "base/c.h": [],
                               "base/c.cpp": ["base/b.h"]})
        faults = self.faults(grown, [{"base/a", "base/b"}])
        self.assertEqual(len(faults), 1, faults)
        self.assertIn("base/a, base/b, base/c", faults[0])

    def test_an_include_back_up_the_layers_is_still_named(self):
        faults = self.faults({"platform/p.h": ["base/b.h"], "base/b.h": []})
        self.assertEqual(faults, ["platform/p.h: platform includes base/b.h (base)"])


if __name__ == "__main__":
    unittest.main()
