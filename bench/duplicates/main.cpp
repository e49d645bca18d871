// Times finding the duplicates in a tree of files against `fdupes -r` on the same tree: 5,000
// files from 1 KB to 50 MB, about 2 GB in all, of which a third are copies of others, and a
// tenth of the rest share their size, not their contents, with another file. Both do the same
// work: our side walks the tree into the records a browser keeps (with their sizes) and hands
// them to the browsers' duplicate finder, all on the clock, as fdupes walks and compares.
// Warm: both first read every file once, then each runs three times and the best time counts.
// Cold: the page cache is dropped before each side's one run, where the benchmark may do so
// (as root, with /proc/sys/vm writable); it says so where it cannot. Both must find the same
// files.
//
//   bench-duplicates <work folder> [count]

#include "Platform/Operations/OperationQueue.h"
#include "Tessellaray/Source/Browser/TLDuplicateFinder.h"
#include "Tessellaray/Source/Core/TLFileIterator.h"
#include "bench/support/EventLoopWait.h"
#include "bench/support/SmallRun.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <unistd.h>

namespace {

constexpr int runs = 3;
constexpr qint64 kilobyte = 1024;
constexpr qint64 megabyte = 1024 * kilobyte;

// Mostly small pictures, a few large movies: sizes spread evenly on a log scale from 1 KB to
// 1 MB, and every 200th file from 10 to 50 MB.
qint64 sizeOfFile(QRandomGenerator &random, int index)
{
    if (index % 200 == 0)
        return 10 * megabyte + qint64(random.bounded(40 * megabyte));
    return qint64(double(kilobyte) * std::pow(1024.0, random.generateDouble()));
}

bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Files in folders of a hundred; made once, a marker says the set is complete.
bool generate(const QString &tree, int count)
{
    const QString marker = tree + QStringLiteral("/.complete-%1").arg(count);
    if (QFile::exists(marker))
        return true;
    QDir(tree).removeRecursively();
    QRandomGenerator random(27);
    const int copies = count / 3;
    const int originals = count - copies;
    QList<QString> made;
    const auto pathOf = [&](int index) {
        return QStringLiteral("%1/folder%2/file%3.jpg").arg(tree).arg(index / 100).arg(index);
    };
    for (int index = 0; index < count; ++index) {
        if (index % 100 == 0 && !QDir().mkpath(QStringLiteral("%1/folder%2").arg(tree).arg(index / 100)))
            return false;
        QByteArray data;
        if (index < originals) {
            // Every tenth file has the size of the one before, with other contents.
            const qint64 size = index % 10 == 9 ? QFileInfo(made.last()).size() : sizeOfFile(random, index);
            data = QByteArray(size, '\0');
            random.fillRange(reinterpret_cast<quint32 *>(data.data()), size / 4);
            data[size - 1] = char(index);
        } else {
            QFile original(made.at(random.bounded(originals)));
            if (!original.open(QIODevice::ReadOnly))
                return false;
            data = original.readAll();
        }
        if (!writeFile(pathOf(index), data))
            return false;
        made.append(pathOf(index));
    }
    return writeFile(marker, {});
}

// The tree walked as a browser takes in its folders (nested, full records, in walk order),
// then the finder over the records.
double finderSeconds(const QString &tree, qsizetype *found, qint64 *bytes = nullptr)
{
    QElapsedTimer timer;
    timer.start();
    // The walk runs on a worker; its records come back through the main thread's event loop.
    QObject owner;
    std::optional<QList<QVariantMap>> walked;
    TLFileIterator::iteratorForDirectories({tree}, TLOpenTypes(1), false, true)
        ->collectFiles(-1, {}, false, &owner, [&walked](const TLFileIterator::Collection &collection) {
            walked = collection.files;
        });
    waitInEventLoopUntil([&walked] { return walked.has_value(); }, 600000);
    const QList<QVariantMap> records = walked.value_or(QList<QVariantMap>());
    QList<TLDuplicateFinder::File> files;
    files.reserve(records.size());
    quint32 ID = 0;
    for (const QVariantMap &record : records)
        files.append({++ID, [path = record.value(QStringLiteral("path")).toString()] { return path; },
                      quint64(record.value(QStringLiteral("size")).toLongLong())});
    // A measuring tool with nothing else to do waits for the reads.
    const TLDuplicateFinder finder(files);
    platform::OperationQueue queue;
    queue.setMaxConcurrentOperationCount(TLDuplicateFinder::concurrentReads());
    for (const platform::OperationPtr &read : finder.reads())
        queue.addOperation(read);
    queue.waitUntilAllOperationsAreFinished();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    *found = finder.duplicates().size();
    if (bytes) {
        *bytes = 0;
        for (const TLDuplicateFinder::File &file : files)
            *bytes += qint64(file.size);
    }
    return seconds;
}

// Empties the page cache, so that the next run reads from the disk. Only root may, and not in
// every container.
bool dropPageCache()
{
    ::sync();
    QFile control(QStringLiteral("/proc/sys/vm/drop_caches"));
    return control.open(QIODevice::WriteOnly) && control.write("3\n") == 2 && control.flush();
}

// fdupes prints groups of paths separated by empty lines.
double fdupesSeconds(const QString &tree, qsizetype *found)
{
    QElapsedTimer timer;
    timer.start();
    QProcess fdupes;
    fdupes.start(QStringLiteral("fdupes"), {QStringLiteral("-r"), QStringLiteral("-q"), tree});
    fdupes.waitForFinished(-1);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    *found = 0;
    for (const QByteArray &line : fdupes.readAllStandardOutput().split('\n'))
        *found += line.isEmpty() ? 0 : 1;
    return seconds;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench-duplicates <work folder> [count]\n");
        return 2;
    }
    const QString tree = QDir(arguments.at(1)).absoluteFilePath(QStringLiteral("files"));
    const int count = arguments.size() > 2 ? arguments.at(2).toInt() : isSmallRun() ? 60 : 5000;
    if (count < 3 || !generate(tree, count)) {
        std::fprintf(stderr, "could not make the files in %s\n", qPrintable(tree));
        return 1;
    }

    qsizetype ours = 0;
    qsizetype theirs = 0;
    qint64 bytes = 0;
    // Cold first: the warm-up below fills the cache again.
    double coldFinder = -1;
    double coldFdupes = -1;
    if (dropPageCache()) {
        coldFinder = finderSeconds(tree, &ours);
        if (dropPageCache())
            coldFdupes = fdupesSeconds(tree, &theirs);
    }
    finderSeconds(tree, &ours, &bytes);
    fdupesSeconds(tree, &theirs);
    double finder = 1e9;
    double fdupes = 1e9;
    for (int run = 0; run < runs; ++run) {
        finder = std::min(finder, finderSeconds(tree, &ours));
        fdupes = std::min(fdupes, fdupesSeconds(tree, &theirs));
    }
    std::printf("%d files, %.2f GB; the finder reads %d files at once; walk included on both sides\n", count,
                double(bytes) / 1e9, TLDuplicateFinder::concurrentReads());
    std::printf("warm cache: walk + duplicate finder %.3f s (%lld duplicates), fdupes -r %.3f s (%lld), ratio %.2f\n",
                finder, static_cast<long long>(ours), fdupes, static_cast<long long>(theirs), finder / fdupes);
    if (coldFinder >= 0 && coldFdupes >= 0)
        std::printf("cold cache: walk + duplicate finder %.3f s, fdupes -r %.3f s, ratio %.2f (aim: no slower)\n",
                    coldFinder, coldFdupes, coldFinder / coldFdupes);
    else
        std::printf("cold cache: not measured, the page cache cannot be dropped here (it takes root and a "
                    "writable /proc/sys/vm/drop_caches)\n");
    return ours == theirs ? 0 : 1;
}
