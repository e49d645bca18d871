#!/usr/bin/env python3
"""Refuses a sleep in the program's own code.

The main thread never sleeps: work that takes long runs on a queue or a thread of its own and
reports back through signals or its operations' completions. A sleep is allowed only where
ALLOWED names the file and says why it is not on the main thread of a running program (or why
there is nothing to keep answering there). Tests and measuring tools are not looked at.

Usage: waits.py [--root DIR]     exits 1 and names each place when a sleep is not allowed.
"""

import argparse
import re
import sys
from pathlib import Path

# The folders of the program, its companions and its libraries.
SOURCES = ["Tessellaray", "Platform", "Shared", "Pinwheel", "Stillpress", "Reelpress", "Wmvshim",
           "TessellarayCrashReporter", "TessellarayMDImporter", "TessellarayQLGenerator"]

# The POSIX sleep() is told from a member named sleep by its argument: a call passes a value.
SLEEP = re.compile(r"\b(msleep|usleep|sleep_for|sleep_until|nanosleep)\s*\(|\bQThread::sleep\s*\("
                   r"|(?<![\w.>])(?:::)?sleep\s*\(\s*(?!bool\b)[\w(]")

# File -> why its sleeps are allowed. Every entry must still hold a sleep, so a stale one shows.
ALLOWED = {
    "Pinwheel/main.cpp":
        "the thumbnail companion's own process, in test builds only: a request named to hang "
        "hangs it, so the client's recovery from a stuck service can be tested",
    "Platform/Application/SingleInstance.cpp":
        "runs before the application's event loop exists, at start-up: it waits a bounded "
        "moment for a running instance to take the files; there are no windows to keep answering",
    "Platform/Windows/FrameExtents.cpp":
        "asks the window manager (not a file) once per window type for its frame sizes, bounded "
        "to a short answer time; the X connection has no other way to wait for the property",
}


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


def check(root):
    problems = []
    seen = set()
    for folder in SOURCES:
        base = root / folder
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in (".cpp", ".h", ".hpp", ".cc") or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            for number, line in enumerate(strip_comments(path.read_text(errors="replace")).splitlines(), 1):
                if not SLEEP.search(line):
                    continue
                if relative in ALLOWED:
                    seen.add(relative)
                    continue
                problems.append(f"{relative}:{number}: a sleep in the program's code: run the work "
                                f"off the main thread and report back through a signal or a completion "
                                f"(or add the file to ALLOWED in scripts/waits.py with the reason)")
    for relative in sorted(set(ALLOWED) - seen):
        problems.append(f"{relative}: allowed to sleep in scripts/waits.py but holds no sleep: drop the entry")
    return problems


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=str(Path(__file__).resolve().parents[1]))
    arguments = parser.parse_args()
    problems = check(Path(arguments.root))
    for problem in problems:
        print(problem, file=sys.stderr)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
