// Shows a PNG of hundreds of megapixels at actual size in an image window (offscreen), twice: as
// a user does who opens it and chooses Actual Size, and as a window brought back at 100 % at the
// next launch. The figures: the time to the first complete paint at actual size, the longest the
// window's event loop went without a turn, and the peak memory of the whole process, which must
// stay within one decoded copy of the picture (width x height x 3 bytes); against the time
// vipsthumbnail takes to make a picture of the screen's size from the same file. The picture is
// made with libvips at the first run and kept in the work folder. The run fails when the bound
// is broken.
//
//   bench-giant-image <work folder> [width height]

#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLImageView.h"
#include "Tessellaray/Source/Launch/TLProgramServices.h"
#include "bench/support/ChildProcess.h"
#include "bench/support/SmallRun.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>

#include <vips/vips.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace {

// Coordinates folded into three bands of texture, streamed straight into the PNG, so making
// the picture costs little memory. The smallest compression keeps the writing quick.
bool writePicture(const QString &path, int width, int height)
{
    if (VIPS_INIT("bench-giant-image") != 0)
        return false;
    VipsImage *xy = nullptr, *folded = nullptr, *x = nullptr, *y = nullptr, *sum = nullptr, *third = nullptr,
              *joined = nullptr, *bytes = nullptr, *coloured = nullptr;
    const double weights[] = {7, 13};
    const double offsets[] = {0, 0};
    bool written = vips_xyz(&xy, width, height, nullptr) == 0
        && vips_remainder_const1(xy, &folded, 256, nullptr) == 0
        && vips_linear(xy, &x, const_cast<double *>(weights), const_cast<double *>(offsets), 2, nullptr) == 0
        && vips_extract_band(x, &y, 1, nullptr) == 0 && vips_extract_band(x, &sum, 0, nullptr) == 0;
    if (written) {
        VipsImage *total = nullptr;
        written = vips_add(sum, y, &total, nullptr) == 0 && vips_remainder_const1(total, &third, 251, nullptr) == 0;
        if (total)
            g_object_unref(total);
    }
    if (written) {
        VipsImage *pair[] = {folded, third};
        written = vips_bandjoin(pair, &joined, 2, nullptr) == 0
            && vips_cast_uchar(joined, &bytes, nullptr) == 0
            && vips_copy(bytes, &coloured, "interpretation", VIPS_INTERPRETATION_sRGB, nullptr) == 0
            && vips_pngsave(coloured, QFile::encodeName(path).constData(), "compression", 1, nullptr) == 0;
    }
    for (VipsImage *image : {xy, folded, x, y, sum, third, joined, bytes, coloured})
        if (image)
            g_object_unref(image);
    if (!written)
        std::fprintf(stderr, "libvips: %s\n", vips_error_buffer());
    return written;
}

// The child: opens the picture as the program does and brings it to actual size, in one of two
// ways: "zoom" waits for the window's first complete paint (the picture fitted) and then zooms
// to actual size, as a user does who opens it and chooses Actual Size; "restored" gives the new
// window a state at 100 % before it first paints, as a window brought back at the next launch.
// Prints the seconds the open request took (the window not yet on screen), the seconds from the
// zoom (from the open request when restored) to the complete paint at actual size, the longest
// stall of the event loop in milliseconds from its start to that paint, and the screen's size.
int showAtActualSize(int argc, char **argv, const QString &path, const QByteArray &mode)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TLApplication::initializeClass();
    TLProgramServices::install();
    registerImageDocumentClass();
    const bool restored = mode == "restored";
    QElapsedTimer timer;
    timer.start();
    TLDocumentController::sharedDocumentController()->openFiles({path});
    const qint64 openedAt = timer.nsecsElapsed();
    const QList<platform::Document *> documents = TLDocumentController::sharedDocumentController()->documents();
    auto *document = documents.isEmpty() ? nullptr : qobject_cast<TLImageDocument *>(documents.first());
    auto *controller = document && !document->windowControllers().isEmpty()
        ? qobject_cast<TLImageController *>(document->windowControllers().constLast())
        : nullptr;
    TLImageView *view = controller ? controller->view() : nullptr;
    if (!view) {
        std::fprintf(stderr, "no image window for %s\n", qPrintable(path));
        return 1;
    }
    if (restored)
        controller->applyWindowState({{TLWindowStateZoomKey, 1.0}});

    qint64 zoomedAt = restored ? 0 : -1, paintedAt = -1, lastTurn = -1, longestStall = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = timer.nsecsElapsed();
        if (lastTurn >= 0 && paintedAt < 0)
            longestStall = std::max(longestStall, now - lastTurn);
        lastTurn = now;
    });
    QObject::connect(view, &TLImageView::displayCompleted, [&] {
        if (zoomedAt < 0) {
            // The fitted picture is on screen: now the user asks for actual size.
            QTimer::singleShot(0, [&] {
                if (zoomedAt >= 0)
                    return;
                zoomedAt = timer.nsecsElapsed();
                controller->makeFullSize(nullptr);
            });
        } else if (paintedAt < 0 && controller->currentZoom() == 1.0f) {
            paintedAt = timer.nsecsElapsed();
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
    });
    lastTurn = timer.nsecsElapsed();
    heartbeat.start();
    view->update();
    QTimer::singleShot(1800000, &application, [&] { application.exit(1); });
    if (application.exec() != 0 || paintedAt < 0) {
        std::fprintf(stderr, "the window never finished painting %s at actual size\n", qPrintable(path));
        return 1;
    }
    const QSize screen = QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->size() : QSize(800, 600);
    std::printf("%.3f %.3f %.1f %d %d\n", openedAt / 1e9, (paintedAt - zoomedAt) / 1e9, longestStall / 1e6,
                screen.width(), screen.height());
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && QByteArray(argv[1]) == "--show")
        return showAtActualSize(argc, argv, QString::fromLocal8Bit(argv[2]), argv[3]);
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: bench-giant-image <work folder> [width height]\n");
        return 2;
    }
    // A small run's picture is only a little larger than the screen: the program's own memory
    // outweighs one decoded copy of it, so the bound is not held against it.
    const bool small = isSmallRun();
    const int width = argc == 4 ? std::max(1, atoi(argv[2])) : small ? 2000 : 20000;
    const int height = argc == 4 ? std::max(1, atoi(argv[3])) : small ? 1500 : 15000;
    const QDir work(QString::fromLocal8Bit(argv[1]));
    work.mkpath(QStringLiteral("home"));
    const QByteArray home = QFile::encodeName(work.filePath(QStringLiteral("home")));
    for (const char *variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        setenv(variable, home.constData(), 1);

    const QString path = work.filePath(QStringLiteral("giant-%1x%2.png").arg(width).arg(height));
    if (!QFile::exists(path) && !writePicture(path, width, height)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return 1;
    }
    const QByteArray self = QFile::encodeName(QFileInfo(QString::fromLocal8Bit(argv[0])).absoluteFilePath());
    const double copyMiB = double(width) * height * 3 / (1024.0 * 1024.0);
    std::printf("a %.0f-megapixel PNG (%d x %d) shown at actual size (offscreen window); bound: one decoded copy, "
                "%.0f MiB; aim: no stall over 500 ms\n",
                double(width) * height / 1e6, width, height, copyMiB);
    bool within = true;
    QSize screen;
    double slowest = 0;
    for (const char *mode : {"zoom", "restored"}) {
        const ChildRun run = runChild({self, "--show", QFile::encodeName(path), mode});
        const QList<QByteArray> figures = run.printed.trimmed().split(' ');
        if (!run.ok || figures.size() != 5) {
            std::fprintf(stderr, "the %s run failed\n", mode);
            return 1;
        }
        const double openSeconds = figures[0].toDouble();
        const double paintSeconds = figures[1].toDouble();
        const double stallMs = figures[2].toDouble();
        screen = QSize(figures[3].toInt(), figures[4].toInt());
        const bool fits = run.peakKiB / 1024.0 <= copyMiB;
        within = within && fits;
        if (QByteArray(mode) == "zoom") {
            std::printf("opened, then actual size: open %.2f s; zoom to complete paint %.2f s; ", openSeconds, paintSeconds);
            slowest = std::max(slowest, paintSeconds);
        } else {
            std::printf("launched with the window restored at 100 %%: open %.2f s; open request to complete paint %.2f s; ",
                        openSeconds, paintSeconds);
            slowest = std::max(slowest, paintSeconds);
        }
        std::printf("longest event-loop stall %.0f ms (after the open); peak %.0f MiB: %s\n", stallMs,
                    run.peakKiB / 1024.0, fits ? "within" : "OVER");
    }
    // The reference: libvips' own thumbnailer making a picture of the screen's size from the
    // same file, as quick a first look at the whole picture as there is.
    const QByteArray size = QByteArray::number(screen.width()) + 'x' + QByteArray::number(screen.height());
    // An absolute path: vipsthumbnail puts a relative one beside the input.
    const QByteArray thumbnail = QFile::encodeName(QFileInfo(work.filePath(QStringLiteral("reference.png"))).absoluteFilePath());
    const ChildRun reference = runChild({"vipsthumbnail", QFile::encodeName(path), "--size", size, "-o", thumbnail});
    if (!reference.ok) {
        std::fprintf(stderr, "vipsthumbnail failed\n");
        return 1;
    }
    std::printf("vipsthumbnail --size %s: %.2f s, peak %.0f MiB; slower of the two paints %.2fx that\n", size.constData(),
                reference.wallSeconds, reference.peakKiB / 1024.0, slowest / reference.wallSeconds);
    return within || small ? 0 : 1;
}
