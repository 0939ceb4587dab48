#!/usr/bin/env python3
"""tools/check_floors.py run over small trees of its own (fixtures/): it passes a tree that keeps to
the floors and fails, naming the file, line and header, on each kind of fault."""

import os
import subprocess
import sys
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SOURCE = os.path.dirname(os.path.dirname(HERE))
CHECK = os.path.join(SOURCE, "tools", "check_floors.py")


def run(fixture):
    done = subprocess.run([sys.executable, CHECK, os.path.join(HERE, "fixtures", fixture)],
                          capture_output=True, text=True, check=False)
    return done.returncode, done.stdout.splitlines()


class CheckFloorsTest(unittest.TestCase):
    def test_tree_keeping_to_the_floors_passes(self):
        code, lines = run("clean")
        self.assertEqual(code, 0, lines)
        self.assertEqual(len(lines), 1)
        self.assertTrue(lines[0].startswith("check_floors: the floors hold in "), lines)

    def test_upward_includes_fail_with_file_line_and_header(self):
        code, lines = run("upward")
        self.assertEqual(code, 1)
        self.assertEqual(lines[:3], [
            'core/clock.h:4: includes "net/link.h", a floor above core/ (net/ is on floor 3, core/ on floor 1)',
            'platform/input.h:3: includes "net/link.h", a floor above platform/ (net/ is on floor 3, platform/ on floor 0)',
            'platform/window.h:3: includes "core/clock.h", a floor above platform/ (core/ is on floor 1, platform/ on floor 0)',
        ])
        self.assertTrue(lines[3].startswith("check_floors: 3 fault(s) in "), lines)

    def test_folders_of_one_floor_leaning_on_each_other_fail(self):
        code, lines = run("circle")
        self.assertEqual(code, 1)
        self.assertEqual(lines[0], 'folders leaning on each other: config/, resource/ '
                                   '(config/table.h:2 includes "resource/loader.h"; '
                                   'resource/loader.h:2 includes "config/table.h")')
        self.assertEqual(len(lines), 2, lines)

    def test_folder_without_a_floor_fails(self):
        code, lines = run("unplaced")
        self.assertEqual(code, 1)
        self.assertEqual(lines[0], "widgets/: a folder with sources that has no floor in tools/check_floors.py")


if __name__ == "__main__":
    unittest.main()
