#!/usr/bin/env python3
"""The sleep check on small trees, and on the real tree."""

import sys
import unittest
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]
SCRIPT = ROOT / "scripts" / "waits.py"
sys.path.insert(0, str(ROOT / "tests" / "Support"))
import script_trees  # noqa: E402
from script_trees import tree  # noqa: E402


def run(root):
    return script_trees.run(SCRIPT, root)


# The allowed files, each with a sleep, so that only the case's own file decides.
ALLOWED_FILES = {
    "Pinwheel/main.cpp": "QThread::sleep(1);\n",
    "Platform/Application/SingleInstance.cpp": "QThread::msleep(50);\n",
    "Platform/Windows/FrameExtents.cpp": "QThread::msleep(5);\n",
}


class WaitsCheck(unittest.TestCase):
    def test_cases(self):
        cases = [
            ("a sleep of the browser is refused", "Tessellaray/Source/Browser/A.cpp", "    QThread::msleep(100);\n",
             "Tessellaray/Source/Browser/A.cpp:1"),
            ("std::this_thread::sleep_for is refused", "Platform/B.cpp",
             "std::this_thread::sleep_for(std::chrono::milliseconds(5));\n", "Platform/B.cpp:1"),
            ("usleep and a plain sleep are refused", "Shared/C.cpp", "int x;\n::usleep(10);\nsleep(1);\n",
             "Shared/C.cpp:2"),
            ("a sleep in a comment passes", "Tessellaray/Source/Core/D.cpp", "// QThread::msleep(100) no more\n",
             None),
            ("a member named sleep passes", "Tessellaray/Source/Core/E.cpp",
             "bool sleep() const;\nvoid setSleep(bool sleep);\nm_x = panel->sleep() || deepsleep(2);\n", None),
            ("tests are not looked at", "tests/Tessellaray/F.cpp", "QThread::msleep(5);\n", None),
        ]
        for name, path, text, expected in cases:
            with self.subTest(name), tree({**ALLOWED_FILES, path: text}) as folder:
                result = run(folder)
                if expected is None:
                    self.assertEqual(result.returncode, 0, result.stderr)
                else:
                    self.assertEqual(result.returncode, 1)
                    self.assertIn(expected, result.stderr)

    def test_a_stale_allowance_is_named(self):
        files = dict(ALLOWED_FILES)
        files["Platform/Windows/FrameExtents.cpp"] = "int nothing;\n"
        with tree(files) as folder:
            result = run(folder)
        self.assertEqual(result.returncode, 1)
        self.assertIn("FrameExtents.cpp: allowed to sleep", result.stderr)

    def test_the_real_tree(self):
        result = run(ROOT)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
