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


# The allowed files, each with a sleep or a blocking wait, so that only the case's own file decides.
ALLOWED_FILES = {
    "Pinwheel/main.cpp": "QThread::sleep(1);\n",
    "Platform/Application/Application.cpp": "QEventLoop loop;\n",
    "Platform/Movies/MoviePlayer.cpp": "mpv_wait_event(d->mpv, limit);\n",
    "Tessellaray/Source/Movie/TLMovieOpener.cpp": "QEventLoop loop;\n",
    "Tessellaray/Source/Core/TLBackgroundTask.cpp": "QEventLoop loop;\n",
    "Platform/Files/FolderWalker.cpp": "m_done.wait(lock, [&] { return listing.ready; });\n",
    "Platform/Movies/MovieFrameEncoder.cpp": "m_changed.wait(lock, [this] { return m_ended; });\n",
    "Platform/Operations/OperationQueue.cpp": "d->idle.wait(lock, [this] { return d->isIdleLocked(); });\n",
    "Platform/Images/ImageRegionReader.cpp": "releaseQueue().waitUntilAllOperationsAreFinished();\n",
    "Platform/Secrets/SecretStore.cpp": "changes->waitUntilAllOperationsAreFinished();\n",
    "Platform/Application/SingleInstance.cpp": "if (!socket.waitForConnected(HandOverTimeoutMs))\n",
    "Platform/Services/EndingCompanions.cpp": "process->waitForFinished();\n",
}
ALLOWED_FILES["Platform/Movies/MoviePlayer.cpp"] += "m_wake.wait(lock, [this] { return m_woken; });\n"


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
            ("a nested event loop is refused", "Tessellaray/Source/Movie/G.cpp",
             "int a;\nQEventLoop loop;\nloop.exec();\n", "Tessellaray/Source/Movie/G.cpp:2"),
            ("a loop made on the heap is refused", "Platform/H.cpp", "auto *waiting = new QEventLoop(this);\n",
             "Platform/H.cpp:1"),
            ("mpv's wait with a timeout is refused", "Platform/Movies/I.cpp",
             "mpv_event *e = mpv_wait_event(d->mpv, 10.0);\n", "Platform/Movies/I.cpp:1"),
            ("taking mpv's waiting events, an event loop's flags and a pointer pass", "Platform/J.cpp",
             "mpv_event *e = mpv_wait_event(d->mpv, 0);\nprocessEvents(QEventLoop::AllEvents);\n"
             "QPointer<QEventLoop> m_loop;\nmpv_event *mpv_wait_event(mpv_handle *ctx, double timeout)\n", None),
            ("a condition variable's wait is refused", "Tessellaray/Source/Slideshow/K.cpp",
             "int a;\nstd::unique_lock<std::mutex> lock(m);\njob->outcome->done.wait(lock, [&] { return f; });\n",
             "Tessellaray/Source/Slideshow/K.cpp:3"),
            ("a timed one is refused", "Platform/L.cpp", "int a;\nm_cond.wait_for(lock, std::chrono::seconds(1));\n",
             "Platform/L.cpp:2"),
            ("QWaitCondition's is refused", "Shared/N.cpp", "condition->wait(&mutex);\n", "Shared/N.cpp:1"),
            ("a wait for a queue to run dry is refused", "Tessellaray/Source/Movie/O.cpp",
             "int a;\nm_thumbnailQueue->waitUntilAllOperationsAreFinished();\n", "Tessellaray/Source/Movie/O.cpp:2"),
            ("one on a queue held by value is refused", "Platform/P.cpp",
             "queue . waitUntilAllOperationsAreFinished();\n", "Platform/P.cpp:1"),
            ("the queue's declaration and definition pass", "Platform/Operations/OperationQueue.h",
             "void waitUntilAllOperationsAreFinished();\nvoid OperationQueue::waitUntilAllOperationsAreFinished()\n",
             None),
            ("a thread's and a future's waits pass", "Tessellaray/Source/Core/M.cpp",
             "thread->wait();\nanswer.wait_for(std::chrono::seconds(0));\nbool wait(int);\n", None),
        ]
        # Qt's blocking waits, each spelling refused on the second line of a file of its own.
        cases += [(f"{call} is refused", f"Platform/Q{index}.cpp", f"int a;\n{call}\n",
                   f"Platform/Q{index}.cpp:2")
                  for index, call in enumerate([
                      "if (!process->waitForStarted()) {",
                      "ending->waitForFinished(leaveMilliseconds);",
                      "socket.waitForConnected(5000);",
                      "while (socket . waitForReadyRead(10))",
                      "socket->waitForBytesWritten();",
                      "socket.waitForDisconnected(1000);",
                      "server->waitForNewConnection(100);",
                      "const int status = QProcess::execute(program, arguments);",
                      "QProcess :: execute(line);",
                  ])]
        cases += [
            ("a Qt wait in a comment, functions of our own and signal names pass", "Platform/R.cpp",
             "// process.waitForFinished(100) no more\nbool waitForChange(const QDeadlineTimer &deadline);\n"
             "if (!changes.waitForChange(deadline))\nwaitForFence(&other, fired);\n"
             "connect(process, &QProcess::finished, this, &X::done);\n"
             "QProcess::startDetached(program);\n", None),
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
        for emptied, expected in [("Pinwheel/main.cpp", "main.cpp: allowed to sleep"),
                                  ("Tessellaray/Source/Core/TLBackgroundTask.cpp",
                                   "TLBackgroundTask.cpp: allowed to wait"),
                                  ("Platform/Operations/OperationQueue.cpp",
                                   "OperationQueue.cpp: allowed a condition wait"),
                                  ("Platform/Secrets/SecretStore.cpp",
                                   "SecretStore.cpp: allowed to wait for a queue"),
                                  ("Platform/Application/SingleInstance.cpp",
                                   "SingleInstance.cpp: allowed a Qt blocking wait")]:
            with self.subTest(emptied), tree({**ALLOWED_FILES, emptied: "int nothing;\n"}) as folder:
                result = run(folder)
                self.assertEqual(result.returncode, 1)
                self.assertIn(expected, result.stderr)

    def test_the_real_tree(self):
        result = run(ROOT)
        self.assertEqual(result.returncode, 0, result.stderr)


if __name__ == "__main__":
    unittest.main()
