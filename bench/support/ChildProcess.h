#pragma once

#include <QByteArray>
#include <QtGlobal>

#include <utility>
#include <vector>

// One run of a child process, as the benchmarks measure it: its standard output, whether it
// exited with status 0, its wall time from start to exit, and its peak resident memory.
struct ChildRun
{
    bool ok = false;
    QByteArray printed;
    double wallSeconds = 0;
    long peakKiB = 0;
};

// Runs the program (the first argument, searched on PATH) with the rest as its arguments and
// the extra environment variables set, and waits for it.
// The peak resident memory so far of a running process (a companion), in KiB; 0 when the
// process is not there.
long peakResidentKiB(qint64 pid);

ChildRun runChild(const std::vector<QByteArray> &arguments,
                  const std::vector<std::pair<const char *, const char *>> &environment = {});
