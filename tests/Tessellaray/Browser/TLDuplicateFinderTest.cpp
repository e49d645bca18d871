#include "tests/Tessellaray/Browser/TLDuplicateFinderTest.h"

#include "Platform/Operations/OperationQueue.h"
#include "Tessellaray/Source/Browser/TLDuplicateFinder.h"
#include "Tessellaray/Source/Core/TLOperationProgress.h"
#include "tests/Tessellaray/Core/FileFixtures.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <optional>

using tl::test::makeFile;

namespace {

// A file per entry: its name and contents; "=name" stands for the file of that name again
// (a second item of the same file); "!name" for a file that is not there.
using Entries = QList<std::pair<QString, QByteArray>>;

// Runs the reads as the browser does, beside a worker that a timer of the main thread has to
// let go before the search can end: the results come only if the main thread kept answering.
// Files found by path, each looked for off the main thread (a look on the main thread is
// counted); a missing file is not found.
struct Locating
{
    std::atomic<int> onTheMainThread{0};
    std::atomic<int> looks{0};

    TLDuplicateFinder::File file(quint32 ID, const QString &path, quint64 size)
    {
        return {ID,
                [this, path] {
                    ++looks;
                    if (QThread::currentThread() == QCoreApplication::instance()->thread())
                        ++onTheMainThread;
                    return QFileInfo::exists(path) ? path : QString();
                },
                size};
    }
};

std::optional<QSet<quint32>> searchBesideTheMainThread(const QList<TLDuplicateFinder::File> &files)
{
    const TLDuplicateFinder finder(files);
    std::atomic<bool> open{false};
    QList<platform::OperationPtr> operations = finder.reads();
    operations.append(std::make_shared<platform::Operation>([&open](platform::Operation &self) {
        while (!open.load() && !self.isCancelled())
            QThread::msleep(5);
    }));
    TLOperationProgress::Options options;
    options.maxConcurrentOperations = TLDuplicateFinder::concurrentReads() + 1;
    QObject context;
    std::optional<bool> cancelled;
    TLOperationProgress::start(operations, options, {}, &context, [&cancelled](bool wasCancelled) { cancelled = wasCancelled; });
    QTimer::singleShot(20, &context, [&open] { open = true; });
    if (!QTest::qWaitFor([&cancelled] { return cancelled.has_value(); }, 20000) || *cancelled)
        return std::nullopt;
    return finder.duplicates();
}

} // namespace

void TLDuplicateFinderTest::findsFilesOfEqualContents_data()
{
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QList<quint32>>("duplicates");

    QTest::newRow("equal size, other contents")
        << Entries{{"a", "abcd"}, {"b", "abce"}} << QList<quint32>{};
    QTest::newRow("two of three of one size")
        << Entries{{"a", "abcd"}, {"b", "wxyz"}, {"c", "abcd"}} << QList<quint32>{1, 3};
    QTest::newRow("empty files") << Entries{{"a", ""}, {"b", ""}} << QList<quint32>{1, 2};
    QTest::newRow("one file twice is no duplicate") << Entries{{"a", "abcd"}, {"=a", {}}} << QList<quint32>{};
    // Of the two items of one file the last one stands for it.
    QTest::newRow("one file twice and a copy")
        << Entries{{"a", "abcd"}, {"=a", {}}, {"c", "abcd"}} << QList<quint32>{2, 3};
    QTest::newRow("missing file") << Entries{{"a", "abcd"}, {"!b", "abcd"}} << QList<quint32>{};
    // Larger than a read block, differing only in the last byte.
    QTest::newRow("large, differing at the end")
        << Entries{{"a", QByteArray(3 << 20, 'm') + "1"}, {"b", QByteArray(3 << 20, 'm') + "2"},
                   {"c", QByteArray(3 << 20, 'm') + "1"}}
        << QList<quint32>{1, 3};
}

void TLDuplicateFinderTest::findsFilesOfEqualContents()
{
    QFETCH(Entries, entries);
    QFETCH(QList<quint32>, duplicates);
    QTemporaryDir dir;
    Locating locating;
    QList<TLDuplicateFinder::File> files;
    quint32 ID = 0;
    for (const auto &[name, data] : entries) {
        ++ID;
        if (name.startsWith(QLatin1Char('='))) {
            const QString path = dir.filePath(name.mid(1));
            files.append(locating.file(ID, path, quint64(QFileInfo(path).size())));
        } else if (name.startsWith(QLatin1Char('!'))) {
            files.append(locating.file(ID, dir.filePath(name.mid(1)), quint64(data.size())));
        } else {
            files.append(locating.file(ID, makeFile(dir.filePath(name), data), quint64(data.size())));
        }
    }
    const std::optional<QSet<quint32>> found = searchBesideTheMainThread(files);
    QVERIFY(found);
    QCOMPARE(locating.looks.load(), int(entries.size()));
    QCOMPARE(locating.onTheMainThread.load(), 0);
    QList<quint32> sorted = found->values();
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(sorted, duplicates);
}

void TLDuplicateFinderTest::cancelledReadsFindNothing()
{
    QTemporaryDir dir;
    Locating locating;
    QList<TLDuplicateFinder::File> files;
    for (quint32 i = 1; i <= 4; ++i)
        files.append(locating.file(i, makeFile(dir.filePath(QString::number(i)), QByteArray(1 << 20, 'x')), 1 << 20));
    const TLDuplicateFinder cancelled(files);
    const TLDuplicateFinder finished(files);
    QCOMPARE(cancelled.fraction(), 0.0);
    platform::OperationQueue queue;
    for (const platform::OperationPtr &read : cancelled.reads()) {
        read->cancel();
        queue.addOperation(read);
    }
    for (const platform::OperationPtr &read : finished.reads())
        queue.addOperation(read);
    queue.waitUntilAllOperationsAreFinished();
    // Reads cancelled before they ran did not look for their files.
    QCOMPARE(locating.looks.load(), 4);
    QVERIFY(cancelled.duplicates().isEmpty());
    QCOMPARE(finished.duplicates(), (QSet<quint32>{1, 2, 3, 4}));
    QCOMPARE(finished.fraction(), 1.0);
}
