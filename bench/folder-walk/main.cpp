// Times a nested walk of a tree of files into full records sorted by name, the way a new
// browser takes in its folders, against `find TREE -type f -printf '%s %T@ %p\n' | sort` on the
// same tree. Each is run three times and the best time counts, so both see a warm cache.
//
//   bench-folder-walk <work folder> [count]

#include "Tessellaray/Source/Core/TLFileIterator.h"
#include "bench/support/EventLoopWait.h"
#include "bench/support/SmallRun.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>

#include <algorithm>
#include <cstdio>
#include <optional>

namespace {

constexpr int filesPerFolder = 100;
constexpr int runs = 3;

// Ten top folders, each with folders of a hundred files; a few hidden files and text files
// that the walk must pass over. Made once; a marker says the tree is complete.
bool generate(const QString &tree, int count)
{
    const QString marker = tree + QStringLiteral("/.complete-%1").arg(count);
    if (QFile::exists(marker))
        return true;
    QDir(tree).removeRecursively();
    for (int index = 0; index < count; ++index) {
        const int folder = index / filesPerFolder;
        const QString path = QStringLiteral("%1/top%2/folder%3/IMG_%4.jpg")
                                 .arg(tree)
                                 .arg(folder % 10)
                                 .arg(folder)
                                 .arg(index);
        if (index % filesPerFolder == 0 && !QDir().mkpath(path.left(path.lastIndexOf(QLatin1Char('/')))))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return false;
        file.write(QByteArray(index % 97, 'x'));
        if (index % 1000 == 0) {
            QFile hidden(path.left(path.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/.hidden.jpg"));
            QFile text(path.left(path.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/notes.txt"));
            if (!hidden.open(QIODevice::WriteOnly) || !text.open(QIODevice::WriteOnly))
                return false;
        }
    }
    QFile done(marker);
    return done.open(QIODevice::WriteOnly);
}

double walkSeconds(const QString &tree, qsizetype *records)
{
    QElapsedTimer timer;
    timer.start();
    // The walk runs on a worker; its records come back through the main thread's event loop.
    QObject owner;
    std::optional<qsizetype> count;
    TLFileIterator::iteratorForDirectories({tree}, TLOpenTypes(1), false, true)
        ->collectFiles(0, {}, false, &owner,
                       [&count](const TLFileIterator::Collection &walked) { count = walked.files.size(); });
    waitInEventLoopUntil([&count] { return count.has_value(); }, 600000);
    *records = count.value_or(0);
    return double(timer.nsecsElapsed()) / 1e9;
}

double findSeconds(const QString &tree, qsizetype *lines)
{
    QElapsedTimer timer;
    timer.start();
    QProcess find;
    QProcess sort;
    find.setStandardOutputProcess(&sort);
    find.start(QStringLiteral("find"), {tree, QStringLiteral("-type"), QStringLiteral("f"), QStringLiteral("-printf"),
                                        QStringLiteral("%s %T@ %p\\n")});
    sort.start(QStringLiteral("sort"), {});
    find.waitForFinished(-1);
    sort.waitForFinished(-1);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    *lines = sort.readAllStandardOutput().count('\n');
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench-folder-walk <work folder> [count]\n");
        return 2;
    }
    const QString tree = QDir(arguments.at(1)).absoluteFilePath(QStringLiteral("tree"));
    const int count = arguments.size() > 2 ? arguments.at(2).toInt() : isSmallRun() ? 2000 : 100000;
    if (count <= 0 || !generate(tree, count)) {
        std::fprintf(stderr, "could not make the tree in %s\n", qPrintable(tree));
        return 1;
    }

    double walk = 1e9;
    double find = 1e9;
    qsizetype records = 0;
    qsizetype lines = 0;
    for (int run = 0; run < runs; ++run) {
        walk = std::min(walk, walkSeconds(tree, &records));
        find = std::min(find, findSeconds(tree, &lines));
    }
    std::printf("folder walk: %lld files, full records sorted by name: %.3f s\n", static_cast<long long>(records), walk);
    std::printf("find | sort: %lld lines: %.3f s\n", static_cast<long long>(lines), find);
    std::printf("ratio (walk / find): %.2f\n", walk / find);
    return records == count ? 0 : 1;
}
