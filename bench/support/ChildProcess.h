#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <utility>
#include <vector>

// One run of a child process, as the benchmarks measure it: its standard output, whether it
// exited with status 0, its wall time from start to exit, its peak resident memory, and the
// moment it was started, in nanoseconds of the monotonic clock (a child that prints moments of
// that clock can be timed from its start).
struct ChildRun
{
    bool ok = false;
    QByteArray printed;
    double wallSeconds = 0;
    long peakKiB = 0;
    qint64 startedNanoseconds = 0;
};

// The monotonic clock, in nanoseconds: the same in every process of the machine.
qint64 monotonicNanoseconds();

// The peak resident memory so far of a running process (a companion), in KiB; 0 when the
// process is not there.
long peakResidentKiB(qint64 pid);

// Runs the program (the first argument, searched on PATH) with the rest as its arguments and
// the extra environment variables set, and waits for it.
ChildRun runChild(const std::vector<QByteArray> &arguments,
                  const std::vector<std::pair<const char *, const char *>> &environment = {});

// The seconds from the child's start to the moment it printed on a line of its own as
// "<label> <nanoseconds of the monotonic clock>"; negative when it printed no such line.
double secondsToPrintedMoment(const ChildRun &run, const QByteArray &label);
