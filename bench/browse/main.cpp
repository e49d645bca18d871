// Browses a folder of generated 12-megapixel JPEGs into a new browser window, offscreen, as
// the desktop's browse action does with the folder's files, and prints the time until the first screen of thumbnails
// is complete and until all are, beside `xargs -n 10 -P $(nproc) vipsthumbnail -s 256` on the
// same files in the same run (as many processes at once as the machine has cores, which the
// program's thumbnail service uses too). The browser also reads and stores each file's metadata.
//
// Every file of the folder is a picture of its own (a few dozen drawn ones and variants of
// them that decode to other pixels with the same work, bench/support/GeneratedPhoto.h), so
// that both sides decode every file: the thumbnail service decodes a file met again under
// another name once, which vipsthumbnail does not. A smaller distinct count makes names
// repeat pictures (hard links), which measures that sharing too.
//
//   bench-browse <work folder> [count] [distinct]
//   bench-browse --browse <folder>     the child: prints "first-screen-seconds all-seconds"

#include "Platform/Application/SingleInstance.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserThumbnailPipeline.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLServiceHandler.h"
#include "Tessellaray/Source/Launch/TLProgramServices.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/GeneratedPhoto.h"
#include "bench/support/SmallRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QTimer>

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int side = 256;

// 12 megapixels in the 3:2 of most cameras; a small run's are small.
QSize photoSize()
{
    return isSmallRun() ? QSize(1200, 800) : QSize(4242, 2828);
}

TLBrowserController *browserWindow()
{
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents()) {
        if (qobject_cast<TLBrowserDocument *>(document) && !document->windowControllers().isEmpty())
            return qobject_cast<TLBrowserController *>(document->windowControllers().first());
    }
    return nullptr;
}

bool thumbnailsDone(const QList<TLBrowserItemPtr> &items)
{
    return std::none_of(items.cbegin(), items.cend(),
                        [](const TLBrowserItemPtr &item) { return item->thumbnailNeedsUpdate(); });
}

// The child: browses the folder as the program does and prints its two times.
int browse(int argc, char **argv, const QString &folder)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // As the program starts, then the size the reference makes.
    TLApplication application(argc, argv);
    TLPreferences::setInt(side, ThumbnailSize);
    registerBrowserDocumentClass();
    TLProgramServices::install();
    TLServiceHandler services;

    QElapsedTimer clock;
    clock.start();
    // The folder's files, as a file manager hands them to the browse action.
    QStringList files;
    const QDir directory(folder);
    for (const QString &name : directory.entryList(QDir::Files, QDir::Name))
        files.append(directory.filePath(name));
    services.performService(platform::SingleInstance::browseAction, files);
    double firstScreen = -1;
    double all = -1;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        TLBrowserController *window = browserWindow();
        if (!window)
            return;
        const QList<TLBrowserItemPtr> visible = window->visibleItems();
        if (firstScreen < 0 && !visible.isEmpty() && thumbnailsDone(visible))
            firstScreen = clock.nsecsElapsed() / 1e9;
        // The window takes the files in batches: all of them are in before all are done.
        if (all < 0 && window->items().size() == files.size() && thumbnailsDone(window->items()) &&
            !window->thumbnailPipeline()->hasPendingThumbnails())
            all = clock.nsecsElapsed() / 1e9;
        if (firstScreen >= 0 && all >= 0)
            QCoreApplication::exit(0);
    });
    poll.start();
    QTimer::singleShot(600000, &application, [] { QCoreApplication::exit(1); });
    const int status = application.exec();
    if (status != 0 || firstScreen < 0 || all < 0) {
        std::fprintf(stderr, "the browser of %s never completed its thumbnails\n", qPrintable(folder));
        return 1;
    }
    std::printf("%.3f %.3f\n", firstScreen, all);
    std::fflush(stdout);
    // The windows and services are not torn down: the figures are taken.
    std::_Exit(0);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && QByteArray(argv[1]) == "--browse")
        return browse(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-browse <work folder> [count] [distinct]\n");
        return 2;
    }
    // Absolute: vipsthumbnail takes a relative output name as relative to each picture.
    const QDir work(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    const int count = argc > 2 ? std::max(1, atoi(argv[2])) : isSmallRun() ? 12 : 2000;
    const int distinct = argc > 3 ? std::max(1, atoi(argv[3])) : count;
    work.mkpath(QStringLiteral("home"));
    // The child's preferences, catalog state and caches stay in the work folder.
    const QByteArray home = QFile::encodeName(work.filePath(QStringLiteral("home")));
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        setenv(variable, home.constData(), 1);

    const QString folder = work.filePath(QStringLiteral("folder"));
    if (!makeGeneratedPhotoFolder(work.filePath(QStringLiteral("originals")), folder, count, distinct, photoSize())) {
        std::fprintf(stderr, "could not make the folder of pictures in %s\n", qPrintable(work.path()));
        return 1;
    }
    const QString list = work.filePath(QStringLiteral("pictures.txt"));
    QFile listFile(list);
    QStringList names = QDir(folder).entryList(QDir::Files, QDir::Name);
    for (QString &name : names)
        name = folder + QLatin1Char('/') + name;
    if (!listFile.open(QIODevice::WriteOnly) || listFile.write(QFile::encodeName(names.join(QLatin1Char('\n'))) + '\n') < 0)
        return 1;
    listFile.close();
    QDir(work.filePath(QStringLiteral("vips"))).removeRecursively();
    work.mkpath(QStringLiteral("vips"));

    const QByteArray self = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath());
    const ChildRun ours = runChild({self, "--browse", QFile::encodeName(folder)});
    const QByteArray cores = QByteArray::number(QThread::idealThreadCount());
    const ChildRun vips = runChild({"xargs", "-a", QFile::encodeName(list), "-n", "10", "-P", cores, "vipsthumbnail", "-s",
                                    QByteArray::number(side), "-o",
                                    QFile::encodeName(work.filePath(QStringLiteral("vips/%s.jpg")))});
    const QList<QByteArray> figures = ours.printed.trimmed().split(' ');
    if (!ours.ok || !vips.ok || figures.size() != 2) {
        std::fprintf(stderr, "a run failed (browser %s, vipsthumbnail %s)\n", ours.ok ? "ok" : "failed",
                     vips.ok ? "ok" : "failed");
        return 1;
    }
    const double firstScreen = figures.at(0).toDouble();
    const double all = figures.at(1).toDouble();
    std::printf("%d %dx%d JPEGs (%d distinct pictures) browsed into a new window (offscreen), %d-pixel thumbnails\n",
                count, photoSize().width(), photoSize().height(), distinct, side);
    std::printf("first screen of thumbnails:  %7.3f s\n", firstScreen);
    std::printf("all thumbnails:              %7.3f s  (whole process %.3f s, peak %.1f MiB)\n", all,
                ours.wallSeconds, ours.peakKiB / 1024.0);
    std::printf("xargs -n 10 -P %s vipsthumbnail -s %d: %7.3f s\n", cores.constData(), side, vips.wallSeconds);
    std::printf("ratio (all / vipsthumbnail): %.2f (aim: 1.3 at most; first screen aim: 1 s)\n", all / vips.wallSeconds);
    return 0;
}
