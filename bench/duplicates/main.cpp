// Times the duplicate finder of the browsers over a catalog's files against `fdupes -r` on the
// same files: 5,000 files from 1 KB to 50 MB, about 2 GB in all, of which a third are copies of
// others, and a tenth of the rest share their size, not their contents, with another file.
// Both first read every file once (a warm-up), then each runs three times and the best time
// counts. Both must find the same files.
//
//   bench-duplicates <work folder> [count]

#include "Tessellaray/Source/Browser/TLDuplicateFinder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>

#include <algorithm>
#include <cmath>
#include <cstdio>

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

QList<TLDuplicateFinder::File> filesOf(const QString &tree)
{
    QList<TLDuplicateFinder::File> files;
    QDirIterator walk(tree, QDir::Files, QDirIterator::Subdirectories);
    quint32 ID = 0;
    while (walk.hasNext()) {
        walk.next();
        files.append({++ID, walk.filePath(), quint64(walk.fileInfo().size())});
    }
    return files;
}

double finderSeconds(const QList<TLDuplicateFinder::File> &files, qsizetype *found)
{
    QElapsedTimer timer;
    timer.start();
    const std::optional<QSet<quint32>> duplicates = TLDuplicateFinder::duplicates(files);
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    *found = duplicates ? duplicates->size() : -1;
    return seconds;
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
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench-duplicates <work folder> [count]\n");
        return 2;
    }
    const QString tree = QDir(arguments.at(1)).absoluteFilePath(QStringLiteral("files"));
    const int count = arguments.size() > 2 ? arguments.at(2).toInt() : 5000;
    if (count < 3 || !generate(tree, count)) {
        std::fprintf(stderr, "could not make the files in %s\n", qPrintable(tree));
        return 1;
    }
    const QList<TLDuplicateFinder::File> files = filesOf(tree);
    qint64 bytes = 0;
    for (const TLDuplicateFinder::File &file : files)
        bytes += qint64(file.size);

    qsizetype ours = 0;
    qsizetype theirs = 0;
    finderSeconds(files, &ours);
    fdupesSeconds(tree, &theirs);
    double finder = 1e9;
    double fdupes = 1e9;
    for (int run = 0; run < runs; ++run) {
        finder = std::min(finder, finderSeconds(files, &ours));
        fdupes = std::min(fdupes, fdupesSeconds(tree, &theirs));
    }
    std::printf("duplicate finder: %lld files, %.2f GB, %lld duplicates: %.3f s (%d reads at once)\n",
                static_cast<long long>(files.size()), double(bytes) / 1e9, static_cast<long long>(ours), finder,
                TLDuplicateFinder::concurrentReads());
    std::printf("fdupes -r: %lld duplicates: %.3f s\n", static_cast<long long>(theirs), fdupes);
    std::printf("ratio (finder / fdupes): %.2f\n", finder / fdupes);
    return ours == theirs ? 0 : 1;
}
