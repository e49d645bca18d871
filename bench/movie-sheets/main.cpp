// Times the two movie sheets on a generated ten-minute 1920 × 1080 H.264 movie, as a movie
// window runs them (a hidden window of the movie, the real video-frame service), against
// ffmpeg in the same run:
//
// - a 5 × 8 contact sheet of 320-point pictures, from the request to the rendered sheet in
//   TIFF, against one ffmpeg picking the same 40 times with its select filter
//   (`ffmpeg -i F -vf select=…,scale=320:-2 -fps_mode vfr f%02d.png`), and, as a second
//   reference, `ffmpeg -ss T -i F -frames:v 1 -vf scale=320:-2 F.png` once per frame, one
//   after the other;
// - a 10-second, 480-pixel GIF at 10 frames a second (frame delay 10), from the request to
//   the GIF's bytes, against one ffmpeg making the same GIF (same rate and size, palette
//   through palettegen and paletteuse).
//
// It prints the times, their ratios, and the peak memory of this process with the service
// and of the largest ffmpeg.
//
//   bench-movie-sheets <work folder> [movie seconds, 600 unless given: a shorter movie for a
//                                      quick check of the benchmark itself]

#include "Platform/Application/Application.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Services/ServiceConnection.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Launch/TLProgramServices.h"
#include "Tessellaray/Source/Movie/TLMovieAnimationSheetController.h"
#include "Tessellaray/Source/Movie/TLMovieContactSheetController.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLVideoFrameGrabber.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/EventLoopWait.h"
#include "bench/support/GeneratedMovie.h"
#include "bench/support/SmallRun.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <functional>
#include <cstdio>

using namespace std::chrono_literals;

namespace {

constexpr int pictureSize = 320;
constexpr int gifDelay = 10;
constexpr int gifSize = 480;

long peakOf(qint64 pid)
{
    QFile status(pid > 0 ? QStringLiteral("/proc/%1/status").arg(pid) : QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return 0;
}

double waitUntil(const std::function<bool()> &done)
{
    return waitInEventLoopUntil(done, 1200000);
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // Preferences and state of the run stay out of the user's own.
    QTemporaryDir home;
    for (const char *name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, QFile::encodeName(home.path()));
    platform::Application application(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: bench-movie-sheets <work folder>\n");
        return 2;
    }
    const QDir work(QString::fromLocal8Bit(argv[1]));
    // A small run makes a 2 x 2 sheet and a 2-second GIF of a 10-second movie.
    const bool small = isSmallRun();
    const int across = small ? 2 : 5;
    const int down = small ? 2 : 8;
    const double gifSeconds = small ? 2 : 10;
    const int movieSeconds = argc > 2 ? std::max(20, QByteArray(argv[2]).toInt()) : small ? 10 : 600;
    // The GIF comes from a fifth of the way in.
    const double gifStart = movieSeconds / 5;
    work.mkpath(QStringLiteral("ffmpeg"));
    const QString path = work.filePath(QStringLiteral("movie-%1.mp4").arg(movieSeconds));
    if (!QFile::exists(path) && !writeGeneratedMovie(path, QSize(1920, 1080), movieSeconds)) {
        std::fprintf(stderr, "could not make %s\n", qPrintable(path));
        return 1;
    }
    TLApplication::initializeClass();
    TLProgramServices::install();
    TLMovieDocument::setPlayerOutput(platform::MoviePlayer::Output::None);
    auto *document = new TLMovieDocument;
    platform::Error error;
    if (!document->initWithContentsOfURL(QUrl::fromLocalFile(path), QStringLiteral("mp4"), &error)) {
        std::fprintf(stderr, "could not open %s\n", qPrintable(path));
        return 1;
    }
    document->makeWindowControllers();
    auto *window = qobject_cast<TLMovieController *>(document->windowControllers().value(0));
    const platform::MediaTime duration = window->asset()->duration();

    // The service runs before the clock starts, as a sheet finds it after its first preview.
    TLVideoFrameGrabber grabber(QStringLiteral(TL_STILLPRESS), {}, 60s);
    long servicePeak = 0;
    {
        TLPreferences::setObject(QVariantMap{{QStringLiteral("thumbnailCountAcross"), 1},
                                             {QStringLiteral("thumbnailCountDown"), 1},
                                             {QStringLiteral("thumbnailSize"), 64}},
                                 MovieContactSheetSettings);
        std::unique_ptr<TLMovieContactSheetController> warm(
            TLMovieContactSheetController::movieContactSheetController());
        warm->setFrameGrabber(&grabber);
        warm->runForMovieController(window);
        warm->updatePreview();
        waitUntil([&] { return warm->previewFinishedUpdating(); });
    }

    // The contact sheet.
    TLPreferences::setObject(QVariantMap{{QStringLiteral("thumbnailCountAcross"), across},
                                         {QStringLiteral("thumbnailCountDown"), down},
                                         {QStringLiteral("thumbnailSize"), pictureSize},
                                         {QStringLiteral("showMovieInfo"), true},
                                         {QStringLiteral("showTimeStamp"), true},
                                         {QStringLiteral("showDropShadows"), true}},
                             MovieContactSheetSettings);
    std::unique_ptr<TLMovieContactSheetController> sheet(
        TLMovieContactSheetController::movieContactSheetController());
    sheet->setFrameGrabber(&grabber);
    sheet->runForMovieController(window);
    QElapsedTimer sheetClock;
    sheetClock.start();
    sheet->updatePreview();
    waitUntil([&] {
        servicePeak = std::max(servicePeak, peakOf(grabber.connection()->processId()));
        return sheet->previewFinishedUpdating();
    });
    const QImage rendered = sheet->renderedSheet();
    const double sheetSeconds = sheetClock.nsecsElapsed() / 1e9;
    const qsizetype sheetFrames = sheet->frames().size();
    sheet.reset();

    // The GIF.
    window->movie()->setSelection(platform::MediaTimeRange{
        platform::MediaTime::fromSeconds(gifStart, 600), platform::MediaTime::fromSeconds(gifSeconds, 600)});
    TLPreferences::setInt(gifDelay, MovieAnimationFrameDelay);
    TLPreferences::setInt(gifSize, MovieAnimationFrameSize);
    auto *gif = TLMovieAnimationSheetController::movieAnimationSheetController();
    gif->setFrameGrabber(&grabber);
    if (!gif->runForMovieController(window)) {
        std::fprintf(stderr, "the GIF sheet did not open\n");
        return 1;
    }
    bool gifDone = false;
    QObject::connect(gif, &TLMovieAnimationSheetController::animationFinished,
                     [&gifDone] { gifDone = true; });
    QElapsedTimer gifClock;
    gifClock.start();
    gif->updatePreview();
    waitUntil([&] {
        servicePeak = std::max(servicePeak, peakOf(grabber.connection()->processId()));
        return gifDone;
    });
    const double gifSecondsTaken = gifClock.nsecsElapsed() / 1e9;
    const qsizetype gifBytes = gif->gifData().size();
    const int gifFrames = gif->frameCount();
    const long ownPeak = peakOf(0);

    // ffmpeg: the same frames in one command, then one command each, then the same GIF.
    const qint64 interval = duration.value / (across * down - 1);
    // For each time, the first frame at or after it; the last time, the movie's end, takes the
    // last frame (the generated movie has 30 frames a second: the time is put between the last
    // two).
    QByteArrayList picks;
    for (int k = 0; k < across * down; ++k) {
        const double at = std::min(double(k * interval) / double(duration.effectiveScale()),
                                   duration.seconds() - 1.5 / 30);
        const QByteArray time = QByteArray::number(at, 'f', 4);
        picks.append("gte(t\\," + time + ")*not(gte(prev_pts*TB\\," + time + "))");
    }
    QDir(work.filePath(QStringLiteral("ffmpeg-select"))).removeRecursively();
    work.mkpath(QStringLiteral("ffmpeg-select"));
    const ChildRun select =
        runChild({"ffmpeg", "-y", "-nostdin", "-v", "error", "-i", QFile::encodeName(path), "-vf",
                  "select=" + picks.join('+') + ",scale=" + QByteArray::number(pictureSize) + ":-2", "-fps_mode",
                  "vfr", QFile::encodeName(work.filePath(QStringLiteral("ffmpeg-select/f%02d.png")))});
    const qsizetype selectFrames =
        QDir(work.filePath(QStringLiteral("ffmpeg-select"))).entryList({QStringLiteral("*.png")}, QDir::Files).size();
    double ffmpegSheetSeconds = 0;
    long ffmpegPeak = 0;
    bool ffmpegOk = true;
    for (int k = 0; k < across * down; ++k) {
        const double at = double(k * interval) / double(duration.effectiveScale());
        const ChildRun run =
            runChild({"ffmpeg", "-y", "-nostdin", "-v", "error", "-ss", QByteArray::number(at, 'f', 3), "-i",
                      QFile::encodeName(path), "-frames:v", "1", "-vf",
                      "scale=" + QByteArray::number(pictureSize) + ":-2",
                      QFile::encodeName(work.filePath(QStringLiteral("ffmpeg/frame-%1.png").arg(k)))});
        ffmpegOk = ffmpegOk && run.ok;
        ffmpegSheetSeconds += run.wallSeconds;
        ffmpegPeak = std::max(ffmpegPeak, run.peakKiB);
    }
    const QByteArray filter = "fps=" + QByteArray::number(100 / gifDelay) +
                              ",scale=" + QByteArray::number(gifSize) +
                              ":-2,split[a][b];[a]palettegen[p];[b][p]paletteuse";
    const ChildRun gifRun =
        runChild({"ffmpeg", "-y", "-nostdin", "-v", "error", "-ss", QByteArray::number(gifStart), "-t",
                  QByteArray::number(gifSeconds), "-i", QFile::encodeName(path), "-vf", filter,
                  QFile::encodeName(work.filePath(QStringLiteral("ffmpeg/animation.gif")))});
    ffmpegOk = ffmpegOk && gifRun.ok && select.ok && selectFrames == across * down;
    ffmpegPeak = std::max({ffmpegPeak, gifRun.peakKiB, select.peakKiB});

    if (sheetFrames != across * down || rendered.isNull() || gifBytes == 0 || !ffmpegOk) {
        std::fprintf(stderr, "a run failed (sheet %lld of %d frames, GIF %lld bytes, ffmpeg %s, its select %lld frames)\n",
                     qlonglong(sheetFrames), across * down, qlonglong(gifBytes), ffmpegOk ? "ok" : "failed",
                     qlonglong(selectFrames));
        return 1;
    }
    std::printf("%d-second 1920x1080 H.264 movie\n", movieSeconds);
    std::printf("contact sheet %dx%d, %d points (%dx%d px):\n", across, down, pictureSize, rendered.width(),
                rendered.height());
    std::printf("  sheet:                  %7.3f s\n", sheetSeconds);
    std::printf("  one ffmpeg, select:     %7.3f s\n", select.wallSeconds);
    std::printf("  ffmpeg once per frame:  %7.3f s\n", ffmpegSheetSeconds);
    std::printf("  ratio (sheet / one ffmpeg): %.2f (aim: no slower)\n", sheetSeconds / select.wallSeconds);
    std::printf("  ratio (sheet / ffmpeg once per frame): %.2f\n", sheetSeconds / ffmpegSheetSeconds);
    std::printf("animated GIF, %g s at %d px, %d frames (%lld bytes):\n", gifSeconds, gifSize, gifFrames,
                qlonglong(gifBytes));
    std::printf("  sheet:                  %7.3f s\n", gifSecondsTaken);
    std::printf("  ffmpeg palettegen/use:  %7.3f s\n", gifRun.wallSeconds);
    std::printf("  ratio (sheet / ffmpeg): %.2f\n", gifSecondsTaken / gifRun.wallSeconds);
    std::printf("peak memory: program %.1f MiB, service %.1f MiB; largest ffmpeg %.1f MiB\n",
                ownPeak / 1024.0, servicePeak / 1024.0, ffmpegPeak / 1024.0);
    delete gif;
    document->close();
    return 0;
}
