// Times a browser of generated records (a 16 KB thumbnail for every tenth item): creating and
// saving it, reopening it and fetching its items sorted by name in file-name order, and saving
// 1,000 changed items in place. Each step runs in a child process of its own, so that its wall
// time and peak memory are its own. In the same run, bench-catalog-plain (plain.cpp beside this
// file) writes the same rows to a plain SQLite table and reads them back sorted by name in the
// same file-name order: the reference of the ratios. It neither encrypts nor makes objects.
//
//   bench-catalog <work folder> [count]

#include "Platform/Store/ObjectStore.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/SmallRun.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>
#include <cstdio>

namespace {

// Serves twice: the number of items the change step edits, and the size of the catalog in a small
// run.
constexpr int changedItems = 1000;

// The numbers are not zero-padded, so character order and file-name order differ: IMG_10.jpg comes
// before IMG_2.jpg by characters and after it by number.
QString nameOf(int i)
{
    return QStringLiteral("IMG_%1.jpg").arg(i);
}

QString pathOf(int i)
{
    // Puts 500 items in each folder: item 1234 becomes /photos/2/IMG_1234.jpg.
    return QStringLiteral("/photos/%1/%2").arg(i / 500).arg(nameOf(i));
}

int create(const QString &file, int count)
{
    QElapsedTimer timer;
    timer.start();
    // The fixed seed makes each run draw the same sizes, ratings and thumbnail bytes, so that runs
    // can be compared.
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
    // The unique_ptr takes the returned pointer, so each return below also deletes the document.
    std::unique_ptr<TLBrowserDocument> browser(TLBrowserDocument::browserDocumentWithFiles(
        QVariantList(records.cbegin(), records.cend()), QStringLiteral("Bench"), false));
    // The records are the folder walk's, not the catalog's: gone once the items are made.
    records = {};
    if (!browser)
        return 1;
    // Left uninitialized because the loop fills all of it before each use. Should an earlier
    // thumbnail still share the buffer, the writing loop detaches it first, so that thumbnail
    // keeps its own bytes.
    QByteArray thumbnail(16 * 1024, Qt::Uninitialized);
    int n = 0;
    for (const TLBrowserItemPtr &item : browser->itemsSortedByIndex()) {
        // Items 0, 10, 20 and so on get a thumbnail: 10,000 of them in a catalog of 100,000, about
        // 156 MiB of image data.
        if (n++ % 10 != 0)
            continue;
        // Random bytes leave a compressor nothing to gain.
        for (char &byte : thumbnail)
            byte = char(random.bounded(256));
        item->setThumbnail(TLThumbnail::thumbnailWithData(thumbnail));
    }
    // Read before the restart, so this figure covers generating the records, making the items and
    // setting the thumbnails, and the next one the save alone.
    const double made = timer.nsecsElapsed() / 1e9;
    timer.restart();
    platform::Error error;
    if (!browser->saveToURL(QUrl::fromLocalFile(file), TLBrowserDocument::writableTypes().first(),
                            platform::Document::SaveAsOperation, &error)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    // Pairs of a word and a number, parted by spaces: the parent picks them out by word with
    // figure(), so a word changed here must change there too.
    std::printf("create %.3f save %.3f\n", made, timer.nsecsElapsed() / 1e9);
    return 0;
}

// Shared by the reopen and change steps. On failure it prints the reason and returns null, which
// both callers turn into exit status 1.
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
    // Taken before the check below, so that reading names for the check does not count as
    // fetching.
    const double fetched = timer.nsecsElapsed() / 1e9;
    // The size is tested first: on a wrong count the || stops before first() and at(1) touch the
    // list.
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
    // Starts only once the document is open and its items are listed. The figure therefore covers
    // the edits and the save, not the opening.
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < changedItems && i < items.size(); ++i) {
        // Spreads the edits over the whole catalog instead of its first items: with 100,000 items
        // the stride is 100, which picks items 0, 100, 200 up to 99,900.
        const TLBrowserItemPtr &item = items.at(i * (items.size() / changedItems));
        // The new rating differs from any old one in 0 to 5, for instance 2 becomes 3 and 5 wraps
        // to 0, so each edit is a real change.
        item->setValue(QStringLiteral("rating"), (item->rating() + 1) % 6);
        item->setValue(QStringLiteral("notes"), QStringLiteral("changed"));
    }
    browser->updateChangeCount(platform::Document::ChangeDone);
    platform::Error error;
    // Saves to the document's own URL with SaveOperation, where the create step used
    // SaveAsOperation to a new file.
    if (!browser->saveToURL(browser->fileURL(), browser->fileType(), platform::Document::SaveOperation, &error)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    std::printf("save %.3f\n", timer.nsecsElapsed() / 1e9);
    return 0;
}

// Finds a whole word in a child's output and returns the number after it. From "open 0.412 fetch
// 1.037", "fetch" is word 2, so word 3 gives 1.037. Whole words matter: "fetch" does not match
// "fetch-in-sql". A missing word, or one with nothing after it, gives -1.
double figure(const QByteArray &printed, const char *name)
{
    const QList<QByteArray> words = printed.simplified().split(' ');
    const qsizetype at = words.indexOf(QByteArray(name));
    return at >= 0 && at + 1 < words.size() ? words.at(at + 1).toDouble() : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    // The program starts itself again for each step; a first argument with a leading dash marks
    // such a child.
    if (argc >= 3 && argv[1][0] == '-') {
        // Both variables must be set before the QApplication is made, since Qt picks its platform
        // plugin while constructing it. With offscreen the step needs no display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_LOGGING_RULES", "tl.*.warning=false");
        QApplication application(argc, argv);
        const QString step = QString::fromLocal8Bit(argv[1]);
        const QString file = QString::fromLocal8Bit(argv[2]);
        // The change step is started without a count and gets 0 here, which it does not use.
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
    // Makes the work folder itself, with any missing parents.
    work.mkpath(QStringLiteral("."));
    // A small run changes every one of its items.
    const int count = arguments.size() > 2 ? arguments[2].toInt() : isSmallRun() ? changedItems : 100000;
    const QString catalog = work.filePath(QStringLiteral("bench.brsr"));
    const QString plain = work.filePath(QStringLiteral("plain.sqlite"));
    // Both files must be gone before the runs: the create steps are to write new files, and CREATE
    // TABLE in the plain program fails if the table is already there.
    QFile::remove(catalog);
    QFile::remove(plain);

    const QByteArray self = QFile::encodeName(application.applicationFilePath());
    const QByteArray count8 = QByteArray::number(count);
    // The order matters. Reopen and change need the file that create saved, and change comes after
    // reopen so that reopen reads the catalog as first saved.
    const ChildRun made = runChild({self, "--create", QFile::encodeName(catalog), count8});
    const ChildRun reopened = runChild({self, "--reopen", QFile::encodeName(catalog), count8});
    const ChildRun changed = runChild({self, "--change", QFile::encodeName(catalog)});
    const ChildRun plainMade = runChild({TL_BENCH_CATALOG_PLAIN, "--create", QFile::encodeName(plain), count8});
    const ChildRun plainRead = runChild({TL_BENCH_CATALOG_PLAIN, "--read", QFile::encodeName(plain), count8});
    // Checked only after all five runs, so the one message shows which steps failed. A failed
    // create usually takes the later steps on its file with it.
    if (!made.ok || !reopened.ok || !changed.ok || !plainMade.ok || !plainRead.ok) {
        std::fprintf(stderr, "a run failed (create %d, reopen %d, change %d, plain table %d %d)\n", made.ok,
                     reopened.ok, changed.ok, plainMade.ok, plainRead.ok);
        return 1;
    }
    const double ours = figure(reopened.printed, "open") + figure(reopened.printed, "fetch");
    const double theirs = figure(plainRead.printed, "open") + figure(plainRead.printed, "fetch");
    const double theirsInSql = figure(plainRead.printed, "open") + figure(plainRead.printed, "fetch-in-sql");
    // The sizes are read after the change step, so the catalog's includes whatever the save in
    // place did to the file.
    std::printf("catalog of %d items, a 16 KB thumbnail for every tenth; file %.1f MiB (plain table %.1f MiB)\n", count,
                QFileInfo(catalog).size() / 1048576.0, QFileInfo(plain).size() / 1048576.0);
    std::printf("create items:           %7.3f s\n", figure(made.printed, "create"));
    std::printf("first save:             %7.3f s   (process peak %7.1f MiB)\n", figure(made.printed, "save"),
                made.peakKiB / 1024.0);
    std::printf("reopen:                 %7.3f s\n", figure(reopened.printed, "open"));
    std::printf("fetch sorted by name:   %7.3f s   (process peak %7.1f MiB)\n", figure(reopened.printed, "fetch"),
                reopened.peakKiB / 1024.0);
    std::printf("reopen + sorted fetch:  %7.3f s   (aim: under 1.5 s)\n", ours);
    std::printf("save of %d changed:   %7.3f s   (aim: under 0.3 s; process peak %7.1f MiB)\n", changedItems,
                figure(changed.printed, "save"), changed.peakKiB / 1024.0);
    std::printf("plain table, inserts:   %7.3f s   (process peak %7.1f MiB)\n", figure(plainMade.printed, "save"),
                plainMade.peakKiB / 1024.0);
    std::printf("plain table, open + read + sort by name keys: %7.3f s; sorted in SQL by the collation: %7.3f s "
                "(process peak %7.1f MiB)\n",
                theirs, theirsInSql, plainRead.peakKiB / 1024.0);
    // Divides by the better of the plain program's two sorts, the stricter reference: 1.2 s
    // against 0.5 s and 0.8 s gives 2.40.
    std::printf("ratio (reopen + sorted fetch / plain table, the faster of its two): %.2f\n",
                ours / std::min(theirs, theirsInSql));
    std::printf("ratio (first save / plain inserts): %.2f\n",
                figure(made.printed, "save") / figure(plainMade.printed, "save"));
    return 0;
}
