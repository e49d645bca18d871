#!/usr/bin/env python3
"""Refuses a sleep or a blocking wait in the program's own code.

The main thread never sleeps: work that takes long runs on a queue or a thread of its own and
reports back through signals or its operations' completions. A sleep is allowed only where
ALLOWED names the file and says why it is not on the main thread of a running program (or why
there is nothing to keep answering there). Nor does the main thread wait for work in a nested
event loop or in a library's blocking wait: those are allowed only where BLOCKING_ALLOWED says
why; nor on a condition variable, which worker threads may: CONDITION_ALLOWED names their files;
nor for an operation queue to run dry, which its owner learns from the completions instead:
QUEUE_WAIT_ALLOWED names the files that may; nor in one of Qt's blocking waits (a process's,
a socket's: their signals say the same without waiting), which QT_WAIT_ALLOWED names. Tests and
measuring tools are not looked at.

Usage: waits.py [--root DIR]     exits 1 and names each place when a sleep or a wait is not allowed.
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

# A nested event loop made to wait in (QEventLoop's own enum values are no loop), and mpv's
# event wait with a timeout (a wait of 0 only takes what is there).
BLOCKING = re.compile(r"\bQEventLoop\s+[A-Za-z_]\w*\s*[;({]|\bnew\s+QEventLoop\b"
                      r"|\bmpv_wait_event\s*\(\s*[\w>.\-]+\s*,(?!\s*0\s*\))")

# A wait on a condition variable: std::condition_variable's wait, wait_for and wait_until and
# QWaitCondition's wait all take the lock (or mutex) first. A thread's or a process's wait and a
# future's look at its state take no lock: those are not this.
CONDITION = re.compile(r"(?:\.|->)wait(?:_for|_until)?\s*\(\s*&?\s*[A-Za-z_]\w*\s*[,)]")

# A wait for an operation queue to run dry: a call of waitUntilAllOperationsAreFinished on a
# queue (its declaration and its definition are no call).
QUEUE_WAIT = re.compile(r"(?:\.|->)\s*waitUntilAllOperationsAreFinished\s*\(")

# A blocking wait of Qt's: a process's or a socket's wait for a state (called on an object; a
# declaration or a function of our own with a longer name is no call), and QProcess::execute,
# which runs a program to its end.
QT_WAIT = re.compile(r"(?:\.|->)\s*waitFor(?:Started|Finished|Connected|ReadyRead|BytesWritten|Disconnected"
                     r"|NewConnection)\s*\(|\bQProcess\s*::\s*execute\s*\(")

# File -> why its sleeps are allowed. Every entry must still hold a sleep, so a stale one shows.
ALLOWED = {
    "Pinwheel/main.cpp":
        "the thumbnail companion's own process, in test builds only: a request named to hang "
        "hangs it, so the client's recovery from a stuck service can be tested",
}


# File -> why its blocking waits are allowed. Every entry must still hold one, so a stale one shows.
BLOCKING_ALLOWED = {
    "Platform/Application/Application.cpp":
        "runs a modal panel: the panel's own loop answers the person, which is what the caller "
        "waits for; the one place where the program waits for a person's answer",
    "Platform/Movies/MoviePlayer.cpp":
        "the synchronous open of a movie document's player, whose callers ask for the movie's "
        "state at once; bounded by the open limit. The soundtrack opens in the background",
    "Tessellaray/Source/Movie/TLMovieOpener.cpp":
        "still to mend: a Windows Media document is read in one call, which waits for the "
        "companion's copy (bounded by the open limit, user input left waiting)",
    "Tessellaray/Source/Core/TLBackgroundTask.cpp":
        "still to mend: saving an image returns its result to the save in one call, so the task "
        "waits in a loop that keeps painting and shows progress with Cancel",
}


# File -> why its condition-variable waits are allowed: on threads of its own, or where the
# main thread's wait is the work it asked for. Every entry must still hold one.
CONDITION_ALLOWED = {
    "Platform/Files/FolderWalker.cpp":
        "a walk's reading threads wait for folders to read, and the thread that visits the entries "
        "waits for their listings in visiting order: always a worker, an operation of the file "
        "iterator's walks, of opening folders by type, or of the volume searches for moved files "
        "(relinking, and reopening recent items), never the main thread",
    "Platform/Movies/MovieFrameEncoder.cpp":
        "the encoder's own thread waits for pictures, and the export that feeds it, on a worker, "
        "waits while its queue is full",
    "Platform/Movies/MoviePlayer.cpp":
        "the player's event thread waits for mpv's wake-ups; the main thread only queues calls",
    "Platform/Operations/OperationQueue.cpp":
        "waitUntilAllOperationsAreFinished, for an owner that must know its queue's bodies have "
        "returned before it goes; bounded by the bodies running",
}


# File -> why its waits for a queue to run dry are allowed. Every entry must still hold one.
QUEUE_WAIT_ALLOWED = {
    "Platform/Images/ImageRegionReader.cpp":
        "at the program's end only (a post routine of the application object): decodes still being "
        "let go of remove their temporary files, which may be gigabytes, before the process goes; "
        "no window is left to answer",
    "Platform/Secrets/SecretStore.cpp":
        "at the program's end only: the password changes still queued reach the keyring before "
        "the process goes; no window is left to answer",
}


# File -> why its Qt blocking waits are allowed. Every entry must still hold one.
QT_WAIT_ALLOWED = {
    "Platform/Services/EndingCompanions.cpp":
        "at the program's end only, as the application object goes (or where no event loop is left "
        "to hear a process go): companions still leaving get the rest of their time, are killed and "
        "are waited for, so that none outlives the program; no window is left to answer",
    "Platform/Application/SingleInstance.cpp":
        "a later launch handing its files to the running instance, before its event loop runs and "
        "before it shows any window: it has nothing to keep answering, and it ends once the "
        "running instance has taken the files (or runs on its own when none answers)",
}


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.S)
    return re.sub(r"//[^\n]*", "", text)


# What is looked for: the pattern, the files allowed it, what a place is called, what to do
# instead, and how a stale allowance is named.
KINDS = [
    (SLEEP, ALLOWED, "ALLOWED", "a sleep in the program's code: run the work off the main thread and report "
     "back through a signal or a completion", "allowed to sleep", "holds no sleep"),
    (BLOCKING, BLOCKING_ALLOWED, "BLOCKING_ALLOWED", "a blocking wait in the program's code: let the work report "
     "back through a signal or a completion instead of waiting for it", "allowed to wait", "holds no blocking wait"),
    (CONDITION, CONDITION_ALLOWED, "CONDITION_ALLOWED", "a wait on a condition variable in the program's "
     "code: the main thread is told through a signal or a completion when the work is done",
     "allowed a condition wait", "holds no condition wait"),
    (QUEUE_WAIT, QUEUE_WAIT_ALLOWED, "QUEUE_WAIT_ALLOWED", "a wait for an operation queue to run dry in the "
     "program's code: cancel the operations and let their completions report back instead",
     "allowed to wait for a queue", "holds no wait for a queue"),
    (QT_WAIT, QT_WAIT_ALLOWED, "QT_WAIT_ALLOWED", "a blocking wait of Qt's in the program's code: start "
     "the process or socket and connect to its signals (started, finished, connected, readyRead, "
     "bytesWritten, disconnected, newConnection) instead of waiting for them", "allowed a Qt blocking wait", "holds no Qt blocking wait"),
]


def check(root):
    problems = []
    seen = [set() for _ in KINDS]
    for folder in SOURCES:
        base = root / folder
        if not base.is_dir():
            continue
        for path in sorted(base.rglob("*")):
            if path.suffix not in (".cpp", ".h", ".hpp", ".cc") or not path.is_file():
                continue
            relative = path.relative_to(root).as_posix()
            for number, line in enumerate(strip_comments(path.read_text(errors="replace")).splitlines(), 1):
                for (pattern, allowed, name, message, _, _), found in zip(KINDS, seen):
                    if not pattern.search(line):
                        continue
                    if relative in allowed:
                        found.add(relative)
                    else:
                        problems.append(f"{relative}:{number}: {message} (or add the file to {name} in "
                                        f"scripts/waits.py with the reason)")
    for (_, allowed, _, _, allowance, absence), found in zip(KINDS, seen):
        for relative in sorted(set(allowed) - found):
            problems.append(f"{relative}: {allowance} in scripts/waits.py but {absence}: drop the entry")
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
