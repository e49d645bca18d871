// Times the desktop's catalog tools as a file manager runs them: a new process for every
// catalog. On one small catalog (bench-companions-catalog, catalog.cpp beside this file, makes
// it), the thumbnailer's two forms and the metadata extractor run in turn, round after round, beside
// a bare Qt program that starts and quits the same way (bench-companions-floor, floor.cpp). The
// first round warms the page cache and is not counted; each row gives the median wall time and
// the median peak resident memory of its runs, and the shared libraries the tool loads.
//
//   bench-companions <catalog> <work folder> [rounds]
//
// TL_BENCH_TOOLS=<folder> times the tessellaray-thumbnailer and tessellaray-extract in that folder
// instead of this build's: another build's, to set figures before and after a change side by side.

#include "bench/support/ChildProcess.h"
#include "bench/support/SmallRun.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// The shared libraries a program loads at its start, as the dynamic loader lists them.
int loadedLibraries(const QString &program)
{
    QProcess ldd;
    ldd.start(QStringLiteral("ldd"), {program});
    if (!ldd.waitForFinished(30000) || ldd.exitCode() != 0)
        return 0;
    return int(ldd.readAllStandardOutput().count("=>"));
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t middle = values.size() / 2;
    return values.size() % 2 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

struct Row
{
    const char *name;
    std::vector<QByteArray> arguments;
    std::vector<double> seconds;
    std::vector<double> mebibytes;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 3) {
        std::fprintf(stderr, "usage: bench-companions <catalog> <work folder> [rounds]\n");
        return 2;
    }
    const QByteArray catalog = QFile::encodeName(arguments[1]);
    const QDir work(arguments[2]);
    work.mkpath(QStringLiteral("."));
    const int rounds = arguments.size() > 3 ? arguments[3].toInt() : isSmallRun() ? 3 : 31;
    const QByteArray thumbnail = QFile::encodeName(work.filePath(QStringLiteral("thumbnail.png")));
    const QByteArray card = QFile::encodeName(work.filePath(QStringLiteral("card.png")));

    const QByteArray tools = qgetenv("TL_BENCH_TOOLS");
    const QByteArray thumbnailer =
        tools.isEmpty() ? QByteArray(TL_BENCH_THUMBNAILER) : tools + "/tessellaray-thumbnailer";
    const QByteArray extractor =
        tools.isEmpty() ? QByteArray(TL_BENCH_EXTRACTOR) : tools + "/tessellaray-extract";
    std::vector<Row> rows{
        {"thumbnailer -s 256", {thumbnailer, "-s", "256", catalog, thumbnail}, {}, {}},
        {"thumbnailer --preview", {thumbnailer, "--preview", catalog, card}, {}, {}},
        {"extractor", {extractor, catalog}, {}, {}},
        {"bare Qt program (gui)", {TL_BENCH_COMPANIONS_FLOOR, "gui"}, {}, {}},
        {"bare Qt program (core)", {TL_BENCH_COMPANIONS_FLOOR, "core"}, {}, {}},
    };
    // The tools take turns, so that a change of the machine's load weighs on all of them alike.
    for (int round = 0; round <= rounds; ++round) {
        for (Row &row : rows) {
            const ChildRun run = runChild(row.arguments, {{"QT_QPA_PLATFORM", "offscreen"}});
            if (!run.ok) {
                std::fprintf(stderr, "%s failed\n", row.name);
                return 1;
            }
            if (round > 0) {
                row.seconds.push_back(run.wallSeconds);
                row.mebibytes.push_back(run.peakKiB / 1024.0);
            }
        }
    }
    std::printf("%d rounds, tools from %s; median wall time, median peak resident memory, "
                "libraries loaded\n",
                rounds,
                QFileInfo(QString::fromLocal8Bit(thumbnailer)).absolutePath().toLocal8Bit().constData());
    for (const Row &row : rows)
        std::printf("%-24s %8.1f ms %8.1f MiB %5d libraries\n", row.name, median(row.seconds) * 1000,
                    median(row.mebibytes), loadedLibraries(QString::fromLocal8Bit(row.arguments.front())));
    return 0;
}
