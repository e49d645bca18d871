// Times the export of a catalog's contact sheets as JPEG pages (the factory options: 5 by 6
// cells of 192-pixel thumbnails under the header) and reports the export's peak memory. The
// catalog is made and saved by one child process and exported by another, as a person would
// open it, so each figure is the export's own.
//
//   bench-contact-sheet <work folder> [count]

#include "Platform/Documents/Document.h"
#include "Platform/Errors/Error.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Tessellaray/Source/Browser/TLBrowserContactSheet.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Launch/TLProgramServices.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/SmallRun.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>

#include <cstdio>

namespace {

// A 192-pixel thumbnail that differs from item to item.
QByteArray thumbnailFor(int i)
{
    QImage image(192, 144, QImage::Format_RGB32);
    // The hue moves on by 37 degrees an item and wraps at 360: item 9 has 333, item 10 has 10.
    // Neighbours therefore differ clearly.
    image.fill(QColor::fromHsv((i * 37) % 360, 160, 200));
    // The square's left edge runs from 20 to 119, so at 60 pixels wide it stays inside the 192.
    // The painter is a temporary that ends with this statement, so the painting is finished before
    // the image is saved.
    QPainter(&image).fillRect(20 + i % 100, 20, 60, 60, Qt::white);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG", 80);
    return data;
}

// Unlike in the catalog benchmark, each item gets a thumbnail, so that no cell of a sheet is
// without an image to draw. None of this is timed.
int create(const QString &file, int count)
{
    QList<QVariantMap> records;
    for (int i = 0; i < count; ++i)
        records.append({{QStringLiteral("path"), QStringLiteral("/photos/%1/IMG_%2.jpg").arg(i / 500).arg(i)},
                        {QStringLiteral("size"), qint64(1000000 + i)},
                        {QStringLiteral("type"), QStringLiteral("public.jpeg")}});
    std::unique_ptr<TLBrowserDocument> browser(TLBrowserDocument::browserDocumentWithFiles(
        QVariantList(records.cbegin(), records.cend()), QStringLiteral("Bench"), false));
    if (!browser)
        return 1;
    int n = 0;
    for (const TLBrowserItemPtr &item : browser->itemsSortedByIndex())
        item->setThumbnail(TLThumbnail::thumbnailWithData(thumbnailFor(n++)));
    platform::Error error;
    if (!browser->saveToURL(QUrl::fromLocalFile(file), TLBrowserDocument::writableTypes().first(),
                            platform::Document::SaveAsOperation, &error)) {
        std::fprintf(stderr, "save failed: %s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    return 0;
}

int exportPages(const QString &file, const QString &folder)
{
    // Comes first because the contact sheet options read further down rest on these defaults.
    platform::UserDefaults::standard().registerDefaults(TLApplication::loadFactoryDefaults());
    registerBrowserDocumentClass();
    // The document controller records what opens and closes in the recent items, as the
    // program's does.
    TLProgramServices::install();
    auto *browser = new TLBrowserDocument;
    platform::Error error;
    if (!browser->initWithContentsOfURL(QUrl::fromLocalFile(file), browser->fileType(), &error)) {
        std::fprintf(stderr, "open failed: %s\n", qPrintable(error.localizedDescription()));
        return 1;
    }
    TLDocumentController::sharedDocumentController()->addDocument(browser);
    browser->makeWindowControllers();
    // The contact sheet is reached through the browser's window controller. value(0) gives null
    // for an empty list and the cast gives null for another type, so the one test below covers
    // both.
    auto *controller = qobject_cast<TLBrowserController *>(browser->windowControllers().value(0));
    if (!controller)
        return 1;
    // Starts after the document is open and its window controllers are made. The figure covers
    // reading the options, counting the pages and writing them.
    QElapsedTimer timer;
    timer.start();
    QVariantMap options = TLPreferences::objectForKey(BrowserContactSheetSettings).toMap();
    const int pages = controller->contactSheet()->pageCount(options);
    // Gives each page its file through an option of its own. The keys count from 0 and the file
    // names from 1, padded to four digits: path-0 is Sheet-0001.jpg and path-11 is Sheet-0012.jpg.
    for (int page = 0; page < pages; ++page)
        options.insert(QStringLiteral("path-%1").arg(page),
                       QDir(folder).filePath(QStringLiteral("Sheet-%1.jpg").arg(page + 1, 4, 10, QLatin1Char('0'))));
    // One call writes all the pages, so the time and peak memory are those of the whole export.
    if (!controller->contactSheet()->writePages(options))
        return 1;
    std::printf("pages %d export %.3f\n", pages, timer.nsecsElapsed() / 1e9);
    return 0;
}

// Returns the number after a whole word of the child's output: "pages 334 export 16.700" gives
// 16.7 for "export". A missing word gives -1.
double figure(const QByteArray &printed, const char *name)
{
    const QList<QByteArray> words = printed.simplified().split(' ');
    const qsizetype at = words.indexOf(QByteArray(name));
    return at >= 0 && at + 1 < words.size() ? words.at(at + 1).toDouble() : -1;
}

} // namespace

int main(int argc, char *argv[])
{
    // Both child steps take two arguments after their name, so argc is at least 4 there, while the
    // usual call with a folder and a count has 3 at most.
    if (argc >= 4 && argv[1][0] == '-') {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        qputenv("QT_LOGGING_RULES", "tl.*.warning=false");
        QApplication application(argc, argv);
        const QString step = QString::fromLocal8Bit(argv[1]);
        if (step == QLatin1String("--create"))
            return create(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]).toInt());
        if (step == QLatin1String("--export"))
            return exportPages(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
        return 2;
    }
    QCoreApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() < 2) {
        std::fprintf(stderr, "usage: bench-contact-sheet <work folder> [count]\n");
        return 2;
    }
    QDir work(arguments[1]);
    // Deletes the work folder with everything in it, so it must be a folder kept for this
    // benchmark. No page of an earlier, longer run can remain among the new ones.
    work.removeRecursively();
    // Makes the work folder again on the way to its subfolder, since mkpath creates missing
    // parents.
    work.mkpath(QStringLiteral("pages"));
    // At 30 cells a page, a small run fills one page and the full run 334, the last of them
    // partly.
    const int count = arguments.size() > 2 ? arguments[2].toInt() : isSmallRun() ? 30 : 10000;
    const QByteArray catalog = QFile::encodeName(work.filePath(QStringLiteral("bench.brsr")));
    const QByteArray self = QFile::encodeName(application.applicationFilePath());
    const ChildRun made = runChild({self, "--create", catalog, QByteArray::number(count)});
    if (!made.ok) {
        std::fprintf(stderr, "making the catalog failed\n");
        return 1;
    }
    const ChildRun exported =
        runChild({self, "--export", catalog, QFile::encodeName(work.filePath(QStringLiteral("pages")))});
    if (!exported.ok) {
        std::fprintf(stderr, "the export failed: %s\n", exported.printed.constData());
        return 1;
    }
    // The pages are printed with %.0f because figure() returns a double. The maximum with 1 keeps
    // the division sound when the page count is 0 or missing. As an example, 334 pages in 16.7 s
    // are 50.0 ms a page.
    std::printf("contact sheets of %d items: %.0f JPEG pages in %.2f s (%.1f ms a page), peak memory %.0f MiB "
                "(aim: under 500 MB)\n",
                count, figure(exported.printed, "pages"), figure(exported.printed, "export"),
                1000 * figure(exported.printed, "export") / std::max(1.0, figure(exported.printed, "pages")),
                exported.peakKiB / 1024.0);
    // Reached only on success: after a failed step the folder stays, with the catalog and any
    // pages written so far.
    work.removeRecursively();
    return 0;
}
