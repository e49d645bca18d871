// Times a browser of generated records (a 16 KB thumbnail for every tenth item): creating and
// saving it, reopening it and fetching its items sorted by name in file-name order, and saving
// 1,000 changed items in place. Each step runs in a child process of its own, so that its wall
// time and peak memory are its own. The sqlite3 command-line tool does the same inserts and the
// same sorted select on a plain table, as context: it neither encrypts nor decodes anything.
//
//   bench-catalog <work folder> [count]

#include "Platform/Store/ObjectStore.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "bench/support/ChildProcess.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTextStream>

#include <cstdio>

namespace {

constexpr int changedItems = 1000;

QString nameOf(int i)
{
    return QStringLiteral("IMG_%1.jpg").arg(i);
}

QString pathOf(int i)
{
    return QStringLiteral("/photos/%1/%2").arg(i / 500).arg(nameOf(i));
}

int create(const QString &file, int count)
{
    QElapsedTimer timer;
    timer.start();
    QRandomGenerator random(7);
    QList<QVariantMap> records;
    records.reserve(count);
    const QDateTime date = QDateTime::fromSecsSinceEpoch(1600000000, Qt::UTC);
    for (int i = 0; i < count; ++i)
        records.append({{QStringLiteral("path"), pathOf(i)},
                        {QStringLiteral("cdate"), date.addSecs(i)},
                        {QStringLiteral("mdate"), date.addSecs(2 * i)},
                        {QStringLiteral("size"), qint64(random.bounded(100000, 30000000))},
                        {QStringLiteral("rating"), qint64(random.bounded(6))},
                        {QStringLiteral("type"), QStringLiteral("jpg")}});
    std::unique_ptr<TLBrowserDocument> browser(TLBrowserDocument::browserDocumentWithFiles(
        QVariantList(records.cbegin(), records.cend()), QStringLiteral("Bench"), false));
    // The records are the folder walk's, not the catalog's: gone once the items are made.
    records = {};
    if (!browser)
        return 1;
    QByteArray thumbnail(16 * 1024, Qt::Uninitialized);
    int n = 0;
    for (const TLBrowserItemPtr &item : browser->itemsSortedByIndex()) {
        if (n++ % 10 != 0)
            continue;
        for (char &byte : thumbnail)
            byte = char(random.bounded(256));
        item->setThumbnail(TLThumbnail::thumbnailWithData(thumbnail));
    }
    const double made = timer.nsecsElapsed() / 1e9;
    timer.restart();
    platform::Error error;
    if (!browser->saveToURL(QUrl::fromLocalFile(file), TLBrowserDocument::writableTypes().first(),
                            platform::Document::SaveAsOperation, &error)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    std::printf("create %.3f save %.3f\n", made, timer.nsecsElapsed() / 1e9);
    return 0;
}

std::unique_ptr<TLBrowserDocument> open(const QString &file)
{
    auto browser = std::make_unique<TLBrowserDocument>();
    platform::Error error;
    if (!browser->initWithContentsOfURL(QUrl::fromLocalFile(file), browser->fileType(), &error)) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(error.localizedDescription()));
        return nullptr;
    }
    return browser;
}

int reopen(const QString &file, int count)
{
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<TLBrowserDocument> browser = open(file);
    if (!browser)
        return 1;
    const double opened = timer.nsecsElapsed() / 1e9;
    timer.restart();
    platform::FetchRequest request;
    request.entity = TLBrowserItem::entityName;
    request.sortDescriptors = {
        platform::SortDescriptor(QStringLiteral("name"), true, platform::SortDescriptor::Comparator::FileName)};
    const QList<platform::StoredObjectPtr> items = browser->store()->fetch(request);
    const double fetched = timer.nsecsElapsed() / 1e9;
    if (items.size() != count || items.first()->valueForKey(QStringLiteral("name")).toString() != nameOf(0) ||
        items.at(1)->valueForKey(QStringLiteral("name")).toString() != nameOf(1)) {
        std::fprintf(stderr, "the fetch gave %lld items, not in file-name order\n", qint64(items.size()));
        return 1;
    }
    std::printf("open %.3f fetch %.3f\n", opened, fetched);
    return 0;
}

int change(const QString &file)
{
    std::unique_ptr<TLBrowserDocument> browser = open(file);
    if (!browser)
        return 1;
    const QList<TLBrowserItemPtr> items = browser->itemsSortedByIndex();
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < changedItems && i < items.size(); ++i) {
        const TLBrowserItemPtr &item = items.at(i * (items.size() / changedItems));
        item->setValue(QStringLiteral("rating"), (item->rating() + 1) % 6);
        item->setValue(QStringLiteral("notes"), QStringLiteral("changed"));
    }
    browser->updateChangeCount(platform::Document::ChangeDone);
    platform::Error error;
    if (!browser->saveToURL(browser->fileURL(), browser->fileType(), platform::Document::SaveOperation, &error)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    std::printf("save %.3f\n", timer.nsecsElapsed() / 1e9);
    return 0;
}

double figure(const QByteArray &printed, const char *name)
{
    const QList<QByteArray> words = printed.simplified().split(' ');
    const qsizetype at = words.indexOf(QByteArray(name));
    return at >= 0 && at + 1 < words.size() ? words.at(at + 1).toDouble() : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc >= 3 && argv[1][0] == '-') {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_LOGGING_RULES", "tl.*.warning=false");
        QApplication application(argc, argv);
        const QString step = QString::fromLocal8Bit(argv[1]);
        const QString file = QString::fromLocal8Bit(argv[2]);
        const int count = argc > 3 ? QByteArray(argv[3]).toInt() : 0;
        if (step == QLatin1String("--create"))
            return create(file, count);
        if (step == QLatin1String("--reopen"))
            return reopen(file, count);
        if (step == QLatin1String("--change"))
            return change(file);
        return 2;
    }
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench-catalog <work folder> [count]\n");
        return 2;
    }
    const QDir work(arguments[1]);
    work.mkpath(QStringLiteral("."));
    const int count = arguments.size() > 2 ? arguments[2].toInt() : 100000;
    const QString catalog = work.filePath(QStringLiteral("bench.brsr"));
    const QString plain = work.filePath(QStringLiteral("plain.sqlite"));
    QFile::remove(catalog);
    QFile::remove(plain);

    // The plain table: the same records and thumbnails, inserted in one transaction.
    const QString inserts = work.filePath(QStringLiteral("inserts.sql"));
    {
        QFile out(inserts);
        if (!out.open(QIODevice::WriteOnly))
            return 1;
        QTextStream sql(&out);
        sql << "CREATE TABLE item (name TEXT, path TEXT, size INTEGER, rating INTEGER, thumbnail BLOB);\nBEGIN;\n";
        for (int i = 0; i < count; ++i)
            sql << "INSERT INTO item VALUES ('" << nameOf(i) << "', '" << pathOf(i) << "', " << i * 1000 << ", "
                << i % 6 << ", " << (i % 10 == 0 ? "randomblob(16384)" : "NULL") << ");\n";
        sql << "COMMIT;\n";
    }
    const QByteArray self = QFile::encodeName(application.applicationFilePath());
    const QByteArray count8 = QByteArray::number(count);
    const ChildRun made = runChild({self, "--create", QFile::encodeName(catalog), count8});
    const ChildRun reopened = runChild({self, "--reopen", QFile::encodeName(catalog), count8});
    const ChildRun changed = runChild({self, "--change", QFile::encodeName(catalog)});
    const ChildRun plainInserts =
        runChild({"sqlite3", QFile::encodeName(plain), ".read " + QFile::encodeName(inserts)});
    const ChildRun plainSelect = runChild(
        {"sqlite3", QFile::encodeName(plain), ".output /dev/null", "SELECT name FROM item ORDER BY name;"});
    if (!made.ok || !reopened.ok || !changed.ok || !plainInserts.ok || !plainSelect.ok) {
        std::fprintf(stderr, "a run failed (create %d, reopen %d, change %d, sqlite3 %d %d)\n", made.ok,
                     reopened.ok, changed.ok, plainInserts.ok, plainSelect.ok);
        return 1;
    }
    std::printf("catalog of %d items, a 16 KB thumbnail for every tenth; file %.1f MiB\n", count,
                QFileInfo(catalog).size() / 1048576.0);
    std::printf("create items:           %7.3f s\n", figure(made.printed, "create"));
    std::printf("first save:             %7.3f s   (process peak %7.1f MiB)\n", figure(made.printed, "save"),
                made.peakKiB / 1024.0);
    std::printf("reopen:                 %7.3f s\n", figure(reopened.printed, "open"));
    std::printf("fetch sorted by name:   %7.3f s   (process peak %7.1f MiB)\n", figure(reopened.printed, "fetch"),
                reopened.peakKiB / 1024.0);
    std::printf("reopen + sorted fetch:  %7.3f s   (aim: under 1.5 s)\n",
                figure(reopened.printed, "open") + figure(reopened.printed, "fetch"));
    std::printf("save of %d changed:   %7.3f s   (aim: under 0.3 s; process peak %7.1f MiB)\n", changedItems,
                figure(changed.printed, "save"), changed.peakKiB / 1024.0);
    std::printf("sqlite3 inserts:        %7.3f s   (process peak %7.1f MiB)\n", plainInserts.wallSeconds,
                plainInserts.peakKiB / 1024.0);
    std::printf("sqlite3 sorted select:  %7.3f s   (process peak %7.1f MiB)\n", plainSelect.wallSeconds,
                plainSelect.peakKiB / 1024.0);
    return 0;
}
