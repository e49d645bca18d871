// Helper of the open-image end-to-end test, run under the same X server as the program:
//
//   e2e-image-check make <path> <orientation 1 or 6>
//     writes a JPEG that shows four coloured quadrants upright when its Exif orientation is
//     applied (2400 x 1600 shown for 1, 1600 x 2400 for 6: larger than the test screen);
//   e2e-image-check compare <window id or screenshot.png> <path>
//     grabs the window (or reads a screenshot of it, where the display lets no client read
//     another's pixels) and checks that it shows the whole picture, upright and fitted: the
//     coloured area has the picture's proportions, is smaller than the picture, and matches
//     the picture decoded by Qt (which applies the orientation itself) cell by cell;
//   e2e-image-check dominant <window id or screenshot.png>
//     prints the colour most of the window's coloured pixels have, as "r g b".

#include "tests/Platform/Images/TestImages.h"

#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QImageReader>
#include <QPixmap>
#include <QScreen>
#include <QTransform>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

QImage readUpright(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

int make(const QString &path, int orientation)
{
    const bool turned = orientation == 6;
    const QImage upright = tl::test::quadrants(turned ? 1600 : 2400, turned ? 2400 : 1600);
    // Orientation 6 is shown turned a quarter clockwise, so the file holds it turned back.
    const QImage stored = turned ? upright.transformed(QTransform().rotate(-90)) : upright;
    const QVariantMap properties{
        {QStringLiteral("Orientation"), qint64(orientation)},
        {QStringLiteral("{TIFF}"), QVariantMap{{QStringLiteral("Orientation"), qint64(orientation)}}}};
    const QByteArray data = tl::test::encoded(stored, QStringLiteral("public.jpeg"), properties);
    QFile file(path);
    if (data.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return 1;
    }
    file.close();
    // The reference decoder must see the picture upright, or the comparison proves nothing.
    const QImage check = readUpright(path);
    using tl::test::cornerColor;
    if (check.size() != upright.size() ||
        !tl::test::nearlyEqual(cornerColor(check, tl::test::TopLeft),
                               cornerColor(upright, tl::test::TopLeft)) ||
        !tl::test::nearlyEqual(cornerColor(check, tl::test::BottomRight),
                               cornerColor(upright, tl::test::BottomRight))) {
        std::fprintf(stderr, "%s does not read back upright with orientation %d\n", qPrintable(path),
                     orientation);
        return 1;
    }
    return 0;
}

bool coloured(QRgb pixel)
{
    const int high = std::max({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    const int low = std::min({qRed(pixel), qGreen(pixel), qBlue(pixel)});
    return high - low > 80;
}

// The window's pixels: from a screenshot file when one is named, else grabbed by its id.
QImage grabOf(const QString &window)
{
    if (window.endsWith(QLatin1String(".png")))
        return QImage(window).convertToFormat(QImage::Format_RGB32);
    return QGuiApplication::primaryScreen()
        ->grabWindow(WId(window.toULongLong()))
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

int compare(const QString &window, const QString &path)
{
    const QImage grab = grabOf(window);
    const QImage expected = readUpright(path);
    if (grab.isNull() || expected.isNull()) {
        std::fprintf(stderr, "no grab of the window or no picture\n");
        return 1;
    }
    // The picture is the only colourful thing in the window: menus and backgrounds are grey.
    int left = grab.width(), right = -1, top = grab.height(), bottom = -1;
    for (int y = 0; y < grab.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(grab.constScanLine(y));
        for (int x = 0; x < grab.width(); ++x) {
            if (coloured(line[x])) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
        }
    }
    if (right < 0) {
        grab.save(path + QStringLiteral(".grab.png"));
        std::fprintf(stderr, "the window shows no picture (grab kept beside the picture)\n");
        return 1;
    }
    const QRect shown(QPoint(left, top), QPoint(right, bottom));
    std::printf("window %dx%d shows the picture at %d,%d %dx%d (picture %dx%d)\n", grab.width(),
                grab.height(), shown.x(), shown.y(), shown.width(), shown.height(), expected.width(),
                expected.height());
    const double shownRatio = double(shown.width()) / shown.height();
    const double expectedRatio = double(expected.width()) / expected.height();
    bool ok = true;
    if (std::abs(shownRatio / expectedRatio - 1) > 0.02) {
        std::fprintf(stderr, "proportions %.3f instead of %.3f: turned or cut\n", shownRatio, expectedRatio);
        ok = false;
    }
    if (shown.width() >= expected.width() || shown.height() >= expected.height()) {
        std::fprintf(stderr, "the picture is not reduced to fit the screen\n");
        ok = false;
    }
    // Cell by cell against Qt's own decode, scaled to the shown size.
    const QImage scaled = expected.scaled(shown.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const QImage seen = grab.copy(shown);
    constexpr int cells = 12;
    double total = 0;
    double worst = 0;
    for (int cy = 0; cy < cells; ++cy) {
        for (int cx = 0; cx < cells; ++cx) {
            const QRect cell(cx * seen.width() / cells, cy * seen.height() / cells, seen.width() / cells,
                             seen.height() / cells);
            double difference = 0;
            int count = 0;
            for (int y = cell.top(); y <= cell.bottom(); y += 2) {
                for (int x = cell.left(); x <= cell.right(); x += 2) {
                    const QRgb a = seen.pixel(x, y);
                    const QRgb b = scaled.pixel(x, y);
                    difference += (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                                   std::abs(qBlue(a) - qBlue(b))) /
                                  3.0;
                    ++count;
                }
            }
            const double mean = count ? difference / count : 0;
            total += mean;
            worst = std::max(worst, mean);
        }
    }
    const double average = total / (cells * cells);
    std::printf("difference per channel: mean %.1f, worst cell %.1f\n", average, worst);
    if (average > 8 || worst > 40) {
        std::fprintf(stderr, "the window's pixels differ from the picture\n");
        ok = false;
    }
    if (!ok)
        grab.save(path + QStringLiteral(".grab.png"));
    return ok ? 0 : 1;
}

// The colour that most of the window's coloured pixels have (the picture's largest part), as
// "r g b": enough to tell an inverted picture from the picture, whatever its size.
int dominant(const QString &window)
{
    const QImage grab = grabOf(window);
    if (grab.isNull()) {
        std::fprintf(stderr, "no grab of the window\n");
        return 1;
    }
    // Counted in steps of 16 per channel.
    std::vector<int> counts(16 * 16 * 16, 0);
    for (int y = 0; y < grab.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(grab.constScanLine(y));
        for (int x = 0; x < grab.width(); ++x) {
            if (coloured(line[x]))
                ++counts[(qRed(line[x]) / 16) * 256 + (qGreen(line[x]) / 16) * 16 + qBlue(line[x]) / 16];
        }
    }
    const auto most = std::max_element(counts.cbegin(), counts.cend());
    if (*most == 0) {
        std::printf("none\n");
        return 0;
    }
    const int bin = int(most - counts.cbegin());
    std::printf("%d %d %d\n", (bin / 256) * 16 + 8, (bin / 16 % 16) * 16 + 8, (bin % 16) * 16 + 8);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() == 4 && arguments[1] == QLatin1String("make"))
        return make(arguments[2], arguments[3].toInt());
    if (arguments.size() == 4 && arguments[1] == QLatin1String("compare"))
        return compare(arguments[2], arguments[3]);
    if (arguments.size() == 3 && arguments[1] == QLatin1String("dominant"))
        return dominant(arguments[2]);
    std::fprintf(stderr,
                 "usage: e2e-image-check make <path> <orientation> | compare <window id or png> <path> | dominant <window id or png>\n");
    return 2;
}
