// Plays a folder slideshow of generated 24-megapixel JPEGs, offscreen on a 1920 x 1080 screen,
// through the program's folder slideshow (the fake full-screen driver stands in for the window
// manager), with random transitions and one second between items, once through. It prints how
// many items missed their time and the worst delay between the time an item was due and the
// start of its transition, and the peak memory of the whole process.
//
// An item is due one second (the time between items) after the transition of the one before
// it ended. The show looks at the clock four times a second, so an item on time starts within
// one tick of being due; one that starts later missed its time.
//
// The folder holds count names for a few distinct pictures (hard links), so that they fit on a
// small disk; every name is opened and decoded on its own.
//
//   bench-slideshow <work folder> [count] [distinct]
//   bench-slideshow --show <folder>    the child: prints "items missed worst-seconds mean-seconds"

#include "Platform/Time/Clock.h"
#include "Platform/Windows/FakeFullScreenDriver.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Launch/TLProgramServices.h"
#include "Tessellaray/Source/Slideshow/TLSlideshow.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowOptions.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowView.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowViewDelegate.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/GeneratedPhoto.h"
#include "bench/support/SmallRun.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using Options = TLSlideshowOptions;

constexpr double timeBetweenItems = 1;
constexpr double tickSeconds = TLSlideshow::tickMilliseconds / 1000.0;

// Stands between the show's view and the show: notes when each transition starts and ends,
// and passes both on.
class TransitionClock : public TLSlideshowViewDelegate
{
public:
    explicit TransitionClock(TLSlideshowViewDelegate *show) : m_show(show) {}

    int items = 0;
    int missed = 0;
    double worst = 0;
    double total = 0;

    void transitionWillStart() override
    {
        const double now = platform::Clock::now();
        if (m_lastEnd >= 0) {
            const double delay = std::max(0.0, now - (m_lastEnd + timeBetweenItems));
            ++items;
            total += delay;
            worst = std::max(worst, delay);
            if (delay > tickSeconds)
                ++missed;
        }
        m_show->transitionWillStart();
    }
    void transitionDidEnd() override
    {
        m_lastEnd = platform::Clock::now();
        m_show->transitionDidEnd();
    }

private:
    TLSlideshowViewDelegate *m_show;
    double m_lastEnd = -1;
};

// The child: plays the folder once through, as the program does, and prints its figures.
int show(int argc, char **argv, const QString &folder)
{
    TLApplication application(argc, argv);
    registerImageDocumentClass();
    // The show reaches the panels, popovers and documents through the program's services.
    TLProgramServices::install();
    platform::FakeFullScreenDriver fullScreen;

    const QVariantMap options{{Options::timeBetweenItemsKey, timeBetweenItems},
                              {Options::transitionTypeKey, Options::randomTransition},
                              {Options::playModeKey, Options::playOnce},
                              {Options::sortingKey, 1},
                              {Options::typesKey, 6},
                              {Options::soundtrackFileIndexKey, -1}};
    // The folder is walked on a worker first; the show runs once it has been.
    if (!TLSlideshow::runSlideshowWithFolders({folder}, std::nullopt, options)) {
        std::fprintf(stderr, "the slideshow did not start: another one runs\n");
        return 1;
    }
    std::unique_ptr<TransitionClock> clock;
    QTimer poll;
    poll.setInterval(20);
    QObject::connect(&poll, &QTimer::timeout, [&clock] {
        TLSlideshow *running = TLSlideshow::slideshow();
        if (running && !clock && running->view()) {
            clock = std::make_unique<TransitionClock>(running);
            running->view()->setDelegate(clock.get());
        } else if (!running && !TLSlideshow::startingSlideshow()) {
            if (!clock)
                std::fprintf(stderr, "the slideshow did not start (the log says why)\n");
            QCoreApplication::exit(clock ? 0 : 1);
        }
    });
    poll.start();
    QTimer::singleShot(3600 * 1000, &application, [] { QCoreApplication::exit(1); });
    if (application.exec() != 0 || !clock || clock->items == 0) {
        std::fprintf(stderr, "the slideshow of %s never ended\n", qPrintable(folder));
        return 1;
    }
    std::printf("%d %d %.3f %.3f\n", clock->items, clock->missed, clock->worst, clock->total / clock->items);
    std::fflush(stdout);
    // The figures are taken; the windows are not torn down.
    std::_Exit(0);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && QByteArray(argv[1]) == "--show")
        return show(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-slideshow <work folder> [count] [distinct]\n");
        return 2;
    }
    const QDir work(QFileInfo(QString::fromLocal8Bit(argv[1])).absoluteFilePath());
    const int count = argc > 2 ? std::max(2, atoi(argv[2])) : isSmallRun() ? 3 : 200;
    const int distinct = argc > 3 ? std::max(1, atoi(argv[3])) : isSmallRun() ? 2 : 20;
    const QSize photoSize = isSmallRun() ? QSize(1200, 800) : QSize(6000, 4000);
    work.mkpath(QStringLiteral("home"));
    // The child's preferences and state stay in the work folder.
    const QByteArray home = QFile::encodeName(work.filePath(QStringLiteral("home")));
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        setenv(variable, home.constData(), 1);

    const QString folder = work.filePath(QStringLiteral("folder"));
    if (!makeGeneratedPhotoFolder(work.filePath(QStringLiteral("originals")), folder, count, distinct, photoSize)) {
        std::fprintf(stderr, "could not make the folder of pictures in %s\n", qPrintable(work.path()));
        return 1;
    }
    // A screen of a common size: the show decodes each picture for the screen it is on.
    const QString screen = work.filePath(QStringLiteral("screen.json"));
    QFile screenFile(screen);
    if (!screenFile.open(QIODevice::WriteOnly)
        || screenFile.write(R"({"screens": [{"name": "bench", "x": 0, "y": 0, "width": 1920, "height": 1080,)"
                            R"( "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1}]})") < 0)
        return 1;
    screenFile.close();
    const QByteArray platform = "offscreen:configfile=" + QFile::encodeName(screen);

    const QByteArray self = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath());
    const ChildRun ours = runChild({self, "--show", QFile::encodeName(folder)}, {{"QT_QPA_PLATFORM", platform.constData()}});
    const QList<QByteArray> figures = ours.printed.trimmed().split(' ');
    if (!ours.ok || figures.size() != 4) {
        std::fprintf(stderr, "the slideshow run failed\n");
        return 1;
    }
    std::printf("%d %dx%d JPEGs in a folder slideshow (offscreen, 1920 x 1080), random transitions, "
                "%.0f s between items\n",
                count, photoSize.width(), photoSize.height(), timeBetweenItems);
    std::printf("items shown after the first: %s; missed their time (more than %.2f s late): %s\n",
                figures.at(0).constData(), tickSeconds, figures.at(1).constData());
    std::printf("delay after the item was due: worst %.3f s, mean %.3f s\n", figures.at(2).toDouble(),
                figures.at(3).toDouble());
    std::printf("whole run %.1f s, peak %.1f MiB (aim: none missed, peak under 600 MB)\n", ours.wallSeconds,
                ours.peakKiB / 1024.0);
    return 0;
}
