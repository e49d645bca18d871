// Shows a PNG of a few hundred megapixels at actual size in an image window (offscreen), as a
// user does who opens it and chooses Actual Size. The figures: the time from the zoom to the
// first complete paint at actual size, the longest the window's event loop went without a
// turn meanwhile, and the peak memory of the whole process, which must stay within one
// decoded copy of the picture (width x height x 3 bytes). The picture is made with libvips at
// the first run and kept in the work folder. The run fails when the bound is broken.
//
//   bench-giant-image <work folder> [width height]

#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLImageView.h"
#include "bench/support/ChildProcess.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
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

// The child: opens the picture as the program does, waits for the window's first complete
// paint, zooms to actual size and prints the seconds to the complete paint at that size and
// the longest stall of its event loop in milliseconds.
int showAtActualSize(int argc, char **argv, const QString &path)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    TLApplication::initializeClass();
    registerImageDocumentClass();
    TLDocumentController::sharedDocumentController()->openFiles({path});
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

    QElapsedTimer timer;
    qint64 zoomedAt = -1, paintedAt = -1, lastTurn = 0, longestStall = 0;
    QTimer heartbeat;
    heartbeat.setInterval(10);
    QObject::connect(&heartbeat, &QTimer::timeout, [&] {
        const qint64 now = timer.nsecsElapsed();
        if (zoomedAt >= 0 && paintedAt < 0)
            longestStall = std::max(longestStall, now - lastTurn);
        lastTurn = now;
    });
    QObject::connect(view, &TLImageView::displayCompleted, [&] {
        if (zoomedAt < 0) {
            // The fitted picture is on screen: now the user asks for actual size.
            QTimer::singleShot(0, [&] {
                if (zoomedAt >= 0)
                    return;
                zoomedAt = lastTurn = timer.nsecsElapsed();
                controller->makeFullSize(nullptr);
            });
        } else if (paintedAt < 0 && controller->currentZoom() == 1.0f) {
            paintedAt = timer.nsecsElapsed();
            QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(0); });
        }
    });
    timer.start();
    heartbeat.start();
    view->update();
    QTimer::singleShot(600000, &application, [&] { application.exit(1); });
    if (application.exec() != 0 || paintedAt < 0) {
        std::fprintf(stderr, "the window never finished painting %s at actual size\n", qPrintable(path));
        return 1;
    }
    std::printf("%.3f %.1f\n", (paintedAt - zoomedAt) / 1e9, longestStall / 1e6);
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 3 && QByteArray(argv[1]) == "--show")
        return showAtActualSize(argc, argv, QString::fromLocal8Bit(argv[2]));
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: bench-giant-image <work folder> [width height]\n");
        return 2;
    }
    const int width = argc == 4 ? std::max(1, atoi(argv[2])) : 20000;
    const int height = argc == 4 ? std::max(1, atoi(argv[3])) : 15000;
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
    const ChildRun run = runChild({self, "--show", QFile::encodeName(path)});
    const QList<QByteArray> figures = run.printed.trimmed().split(' ');
    if (!run.ok || figures.size() != 2) {
        std::fprintf(stderr, "the run failed\n");
        return 1;
    }
    const double seconds = figures[0].toDouble();
    const double stallMs = figures[1].toDouble();
    const double copyMiB = double(width) * height * 3 / (1024.0 * 1024.0);
    std::printf("a %.0f-megapixel PNG shown at actual size (offscreen window)\n", double(width) * height / 1e6);
    std::printf("zoom to complete paint %.2f s, longest event-loop stall %.0f ms, peak %.0f MiB; "
                "one decoded copy %.0f MiB (bound): %s\n",
                seconds, stallMs, run.peakKiB / 1024.0, copyMiB,
                run.peakKiB / 1024.0 <= copyMiB ? "within" : "OVER");
    return run.peakKiB / 1024.0 <= copyMiB ? 0 : 1;
}
