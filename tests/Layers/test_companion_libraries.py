#!/usr/bin/env python3
"""The companions and the desktop's catalog tools as built: what the dynamic loader starts them
with. A tool that a file manager runs for every catalog, or a service the program starts, loads
no widget code; the crash reporter shows a window but plays no movie.

    test_companion_libraries.py [--window] PROGRAM ... [--window PROGRAM ...]

A program after --window may load Qt's widgets but not its OpenGL widgets."""

import subprocess
import sys
import unittest
from pathlib import Path

WIDGETS = ("libQt6Widgets.so", "libQt6OpenGLWidgets.so")
OPENGL_WIDGETS = ("libQt6OpenGLWidgets.so",)


def loaded(program):
    """The shared libraries ldd lists for the program, by file name."""
    result = subprocess.run(["ldd", program], capture_output=True, text=True, check=True)
    return [line.split()[0] for line in result.stdout.splitlines() if line.strip()]


def forbidden(libraries, names):
    return [library for library in libraries if library.startswith(names)]


class CompanionLibraries(unittest.TestCase):
    programs = []

    def test_programs_load_no_widget_code(self):
        self.assertTrue(self.programs, "no program given")
        for program, names in self.programs:
            with self.subTest(Path(program).name):
                found = forbidden(loaded(program), names)
                self.assertEqual(found, [], f"{Path(program).name} loads {', '.join(found)}")

    def test_the_check_sees_widgets(self):
        # The check itself, on a list as ldd gives it.
        libraries = ["linux-vdso.so.1", "libQt6Gui.so.6", "libQt6OpenGLWidgets.so.6", "libQt6Widgets.so.6"]
        self.assertEqual(forbidden(libraries, WIDGETS), ["libQt6OpenGLWidgets.so.6", "libQt6Widgets.so.6"])
        self.assertEqual(forbidden(libraries, OPENGL_WIDGETS), ["libQt6OpenGLWidgets.so.6"])


def main(argv):
    window = False
    for word in argv[1:]:
        if word == "--window":
            window = True
            continue
        CompanionLibraries.programs.append((word, OPENGL_WIDGETS if window else WIDGETS))
        window = False
    unittest.main(argv=argv[:1])


if __name__ == "__main__":
    main(sys.argv)
