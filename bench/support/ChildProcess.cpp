/*
 * Runs a child process and measures it by forking, sending the child's standard output through a
 * pipe and collecting its exit status and memory figure when it is reaped. The pipe is read before
 * the wait, because a child that fills it would block and never exit. The start moment stored in
 * each run is what later turns a moment printed by the child into seconds since its start.
 */
#include "bench/support/ChildProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

qint64 monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

namespace {

// Reads what the child prints until it exits. Its own children (the crash reporter, a companion
// service) may inherit the pipe and keep it open long after, so the end of the child, not the
// end of the pipe, ends the reading.
void readUntilExit(pid_t child, int output, QByteArray &printed)
{
    char buffer[4096];
    // A pidfd becomes readable when the process exits, so poll can watch it beside the pipe.
    // Without one, or after a failed fork, reading simply goes on to the end of the pipe.
    const int exited = child > 0 ? int(syscall(SYS_pidfd_open, child, 0)) : -1;
    if (exited < 0) {
        for (ssize_t n; (n = read(output, buffer, sizeof buffer)) > 0;)
            printed.append(buffer, n);
        return;
    }
    pollfd watched[2] = {{output, POLLIN, 0}, {exited, POLLIN, 0}};
    bool open = true;
    while (open) {
        if (poll(watched, 2, -1) < 0) {
            if (errno == EINTR)
                continue;
            break;
        }
        // Output is looked at before the exit, so a child that has ended is noticed only once the
        // pipe has nothing waiting.
        if (watched[0].revents != 0) {
            const ssize_t n = read(output, buffer, sizeof buffer);
            if (n > 0)
                printed.append(buffer, n);
            else
                open = false;
        } else if (watched[1].revents != 0) {
            break;
        }
    }
    // What the child wrote before it exited is in the pipe already.
    fcntl(output, F_SETFL, fcntl(output, F_GETFL) | O_NONBLOCK);
    // Non-blocking reads stop at an empty pipe even if a grandchild still holds its write end.
    for (ssize_t n; open && (n = read(output, buffer, sizeof buffer)) > 0;)
        printed.append(buffer, n);
    close(exited);
}

} // namespace

ChildRun runChild(const std::vector<QByteArray> &arguments,
                  const std::vector<std::pair<const char *, const char *>> &environment)
{
    std::vector<char *> argv;
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
    // execvp needs a null pointer after the last argument.
    argv.push_back(nullptr);
    int output[2];
    if (argv.size() < 2 || pipe(output) != 0)
        return {};
    ChildRun run;
    QElapsedTimer wall;
    wall.start();
    run.startedNanoseconds = monotonicNanoseconds();
    const pid_t child = fork();
    if (child == 0) {
        for (const auto &[name, value] : environment)
            setenv(name, value, 1);
        dup2(output[1], STDOUT_FILENO);
        close(output[0]);
        close(output[1]);
        execvp(argv[0], argv.data());
        // Reached only when execvp fails. The status makes ok false, and _exit skips the exit
        // handlers and buffered output copied from the parent.
        _exit(127);
    }
    // While the parent held this end open, the pipe would never report its end.
    close(output[1]);
    readUntilExit(child, output[0], run.printed);
    close(output[0]);
    int status = 0;
    rusage usage{};
    if (child > 0 && wait4(child, &status, 0, &usage) == child) {
        run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        run.wallSeconds = wall.nsecsElapsed() / 1e9;
        run.peakKiB = usage.ru_maxrss;
    }
    return run;
}

long peakResidentKiB(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (pid <= 0 || !status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        // The line gives the peak in kB: "VmHWM: 51200 kB" yields 51200.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

double secondsToPrintedMoment(const ChildRun &run, const QByteArray &label)
{
    for (const QByteArray &line : run.printed.split('\n')) {
        const QList<QByteArray> words = line.simplified().split(' ');
        bool number = false;
        // With a start of 3000000000, the line "ready 5000000000" gives 2.0 seconds for the label
        // "ready". Words are split at spaces, so a label must be a single word.
        const qint64 moment = words.size() == 2 && words.at(0) == label ? words.at(1).toLongLong(&number) : 0;
        if (number)
            return double(moment - run.startedNanoseconds) / 1e9;
    }
    return -1;
}
