#include "bench/support/ChildProcess.h"

#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <cstdlib>
#include <ctime>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

qint64 monotonicNanoseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return qint64(now.tv_sec) * 1000000000LL + now.tv_nsec;
}

ChildRun runChild(const std::vector<QByteArray> &arguments,
                  const std::vector<std::pair<const char *, const char *>> &environment)
{
    std::vector<char *> argv;
    for (const QByteArray &argument : arguments)
        argv.push_back(const_cast<char *>(argument.constData()));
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
        _exit(127);
    }
    close(output[1]);
    char buffer[256];
    for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;)
        run.printed.append(buffer, n);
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
        const qint64 moment = words.size() == 2 && words.at(0) == label ? words.at(1).toLongLong(&number) : 0;
        if (number)
            return double(moment - run.startedNanoseconds) / 1e9;
    }
    return -1;
}
