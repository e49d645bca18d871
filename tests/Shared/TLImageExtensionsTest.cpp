/*
 * Draws small pictures through the image functions and reads single pixels back, so the tests do
 * not depend on stored reference images. The helpers at the top make a known square, pick a pixel
 * by its place in points and compare colours with some tolerance. Bitmaps are read with y
 * downwards, while shadow offsets, drawing rects and transforms have y upwards, so the probed
 * points are chosen to show a flipped axis. Sizes are in points unless a pixel count is checked.
 */
#include "tests/Shared/TLImageExtensionsTest.h"

#include "Platform/Geometry/AffineTransform.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Windows/WindowPictures.h"
#include "Shared/TLImageExtensions.h"
#include "Shared/TLShadow.h"

#include <QBuffer>
#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPixmap>
#include <QTest>
#include <QWidget>

#include <cmath>
#include <numbers>

using platform::Shadow;
using OptionalShadow = std::optional<Shadow>;
// Makes the optional shadow known to the meta-type system, so that it can be a column of a test
// table. The macro takes one plain name, hence the alias.
Q_DECLARE_METATYPE(OptionalShadow)

namespace {

// A 20 by 20 point template: an opaque black square from 5 to 15 points on both axes.
TLScalableImage squareTemplate(qreal scale = 1)
{
    QImage bitmap(QSize(20, 20) * scale, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it has to be cleared before the square is drawn.
    bitmap.fill(Qt::transparent);
    QPainter(&bitmap).fillRect(QRectF(5 * scale, 5 * scale, 10 * scale, 10 * scale), Qt::black);
    // The ratio is set after painting. QPainter scales by it, so setting it earlier would apply
    // the scale twice to the coordinates above.
    bitmap.setDevicePixelRatio(scale);
    return TLScalableImage(bitmap, true);
}

// The last argument is zero to keep the shadow's edge sharp. The tests rely on that when they
// expect black at 17 and nothing at 18.5.
Shadow hardShadow(double dx, double dy)
{
    return TLShadow::shadowWithColor(QColor(Qt::black), {dx, dy}, 0);
}

// The pixel at a point of a y-down picture, whatever its density.
QColor pixelAt(const QImage &image, QPointF point)
{
    // toPoint rounds, so at one pixel per point 16.5 reads pixel 17, and at two it reads pixel 33.
    // Points near an edge have to allow for this.
    const QPoint pixel = (point * image.devicePixelRatio()).toPoint();
    return image.convertToFormat(QImage::Format_ARGB32).pixelColor(pixel);
}

bool near(const QColor &actual, const QColor &expected)
{
    // Out of 255 for each channel, alpha included. This absorbs JPEG losses and the rounding of
    // fractional colours without confusing the colours used here.
    const int tolerance = 8;
    return std::abs(actual.red() - expected.red()) <= tolerance
        && std::abs(actual.green() - expected.green()) <= tolerance
        && std::abs(actual.blue() - expected.blue()) <= tolerance
        && std::abs(actual.alpha() - expected.alpha()) <= tolerance;
}

// A macro and not a function, because QVERIFY2 returns from the function it stands in and reports
// that line. The arguments may be evaluated more than once, so they must have no side effects.
#define COMPARE_COLOR(actual, expected)                                                            \
    QVERIFY2(near(actual, expected), qPrintable(QStringLiteral("%1 is not %2")                      \
                                                    .arg((actual).name(QColor::HexArgb),          \
                                                         QColor(expected).name(QColor::HexArgb))))

const QColor red(255, 0, 0);
const QColor black(0, 0, 0);
const QColor clear(0, 0, 0, 0);

} // namespace

// The square covers 5 to 15, and moved by three points it covers 8 to 18. So (16.5, 16.5) lies
// only in the drop shadow and (12, 12) in both. An inner shadow darkens what the moved square
// leaves uncovered, the strip from 5 to 8 at the top and left; (6.5, 6.5) is in it and (13.5,
// 13.5) is not.
void TLImageExtensionsTest::templateWithColorAndShadows_data()
{
    QTest::addColumn<OptionalShadow>("inner");
    QTest::addColumn<OptionalShadow>("drop");
    QTest::addColumn<QPointF>("point"); // y-down, in points
    QTest::addColumn<QColor>("expected");

    // An empty optional leaves that kind of shadow out.
    const OptionalShadow none;
    // Offsets are y-up: (3, -3) falls right and down.
    const OptionalShadow downRight = hardShadow(3, -3);
    QTest::newRow("colour only: inside") << none << none << QPointF(10, 10) << red;
    QTest::newRow("colour only: outside") << none << none << QPointF(17, 17) << clear;
    QTest::newRow("drop shadow below right") << none << downRight << QPointF(16.5, 16.5) << black;
    QTest::newRow("drop shadow not above left") << none << downRight << QPointF(3.5, 3.5) << clear;
    QTest::newRow("drop shadow stays under the colour") << none << downRight << QPointF(12, 12) << red;
    QTest::newRow("inner shadow at the top left edge") << downRight << none << QPointF(6.5, 6.5) << black;
    QTest::newRow("inner shadow not at the far side") << downRight << none << QPointF(13.5, 13.5) << red;
    QTest::newRow("inner shadow not outside") << downRight << none << QPointF(3.5, 3.5) << clear;
}

void TLImageExtensionsTest::templateWithColorAndShadows()
{
    QFETCH(OptionalShadow, inner);
    QFETCH(OptionalShadow, drop);
    QFETCH(QPointF, point);
    QFETCH(QColor, expected);

    const TLScalableImage result = TLImageExtensions::imageForTemplateWithColor(squareTemplate(), red, inner, drop);
    // The image keeps its size even with a drop shadow; no room is added for it.
    QCOMPARE(result.size, QSizeF(20, 20));
    QCOMPARE(result.bitmaps.size(), 1);
    COMPARE_COLOR(pixelAt(result.bitmaps.first(), point), expected);
}

void TLImageExtensionsTest::templateKeepsEveryDensity()
{
    TLScalableImage image = squareTemplate(1);
    image.bitmaps.append(squareTemplate(2).bitmaps);
    const TLScalableImage result =
        TLImageExtensions::imageForTemplateWithColor(image, red, std::nullopt, hardShadow(3, -3));
    QCOMPARE(result.bitmaps.size(), 2);
    QCOMPARE(result.bitmaps.at(1).size(), QSize(40, 40));
    // The shadow falls as far in points on both densities.
    for (const QImage &bitmap : result.bitmaps) {
        COMPARE_COLOR(pixelAt(bitmap, {17, 17}), black);
        COMPARE_COLOR(pixelAt(bitmap, {18.5, 18.5}), clear);
    }
}

// One template gives exactly four pictures. The pressed colours are three quarters of the others,
// such as 0.8 * 0.75 = 0.6, and the transparent surroundings must stay uncoloured.
void TLImageExtensionsTest::buttonImages()
{
    const QMap<QString, TLScalableImage> images = TLImageExtensions::buttonImagesForTemplate(squareTemplate());
    const QList<std::pair<QString, QColor>> expected{
        {QStringLiteral("hud_normal"), QColor::fromRgbF(0.8f, 0.8f, 0.8f)},
        {QStringLiteral("hud_normal_pressed"), QColor::fromRgbF(0.6f, 0.6f, 0.6f)},
        {QStringLiteral("hud_on"), QColor::fromRgbF(0.8f, 0.4f, 0.0f)},
        {QStringLiteral("hud_on_pressed"), QColor::fromRgbF(0.6f, 0.3f, 0.0f)},
    };
    QCOMPARE(images.size(), expected.size());
    for (const auto &[key, color] : expected) {
        QVERIFY2(images.contains(key), qPrintable(key));
        // value(0) gives a null image for an empty list, so the colour check fails instead of the
        // program stopping at an index out of range.
        const QImage bitmap = images.value(key).bitmaps.value(0);
        COMPARE_COLOR(pixelAt(bitmap, {10, 10}), color);
        COMPARE_COLOR(pixelAt(bitmap, {2, 2}), clear);
    }
}

// An image backed by an icon has no bitmaps of its own, so they are drawn at one and two pixels
// per point. Their sizes follow the 10 by 10 points given here and not the picture's 16 by 16
// pixels.
void TLImageExtensionsTest::buttonImagesOfScalablePicture()
{
    QPixmap picture(16, 16);
    picture.fill(Qt::black);
    const TLScalableImage image(QIcon(picture), QSizeF(10, 10), true);
    const QList<QImage> bitmaps = TLImageExtensions::buttonImagesForTemplate(image).value(TLImageExtensions::hudOnKey).bitmaps;
    QCOMPARE(bitmaps.size(), 2);
    QCOMPARE(bitmaps.at(0).size(), QSize(10, 10));
    QCOMPARE(bitmaps.at(1).size(), QSize(20, 20));
    COMPARE_COLOR(pixelAt(bitmaps.at(1), {5, 5}), QColor::fromRgbF(0.8f, 0.4f, 0.0f));
}

// With the template flag off the canvas stays white: the square is neither tinted nor drawn in its
// own black.
void TLImageExtensionsTest::drawTemplateInRect()
{
    for (const bool isTemplate : {false, true}) {
        TLScalableImage image = squareTemplate();
        image.isTemplate = isTemplate;
        QImage canvas(40, 40, QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::white);
        {
            // The inner block ends the painter before the canvas is read.
            QPainter painter(&canvas);
            platform::GraphicsContext context(painter, 40);
            // y-up: the bottom-left quarter of the canvas.
            TLImageExtensions::drawTemplateInRect(image, context, platform::Rect(0, 0, 20, 20), red);
        }
        // The rect's y of 0 to 20 is 20 to 40 from the top, which puts the square at 25 to 35. Of
        // the next two points, (10, 10) would be hit if y were not flipped, and (2, 38) lies in
        // the rect but in the template's transparent margin.
        COMPARE_COLOR(pixelAt(canvas, {10, 30}), isTemplate ? red : QColor(Qt::white));
        COMPARE_COLOR(pixelAt(canvas, {10, 10}), QColor(Qt::white));
        COMPARE_COLOR(pixelAt(canvas, {2, 38}), QColor(Qt::white));
    }
}

// Turning about the origin moves the 100 by 50 picture to x from -50 to 0, outside a canvas that
// starts at 0. The result has to be shifted back and its size taken from the turned bounds, 50 by
// 100.
void TLImageExtensionsTest::affineTransformCentresTheResult()
{
    // Left half red, right half blue.
    QImage bitmap(100, 50, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::blue);
    QPainter(&bitmap).fillRect(0, 0, 50, 50, Qt::red);
    const TLScalableImage result = TLImageExtensions::imageByApplyingAffineTransform(
        TLScalableImage(bitmap), platform::AffineTransform::rotation(std::numbers::pi / 2));
    // The cosine of a rounded quarter turn is not exactly zero, so the size can be off by a trace.
    QVERIFY(std::abs(result.size.width() - 50) < 0.01);
    QVERIFY(std::abs(result.size.height() - 100) < 0.01);
    // A quarter turn counterclockwise puts the left half at the bottom.
    const QImage rotated = result.bitmaps.value(0);
    COMPARE_COLOR(pixelAt(rotated, {25, 75}), red);
    COMPARE_COLOR(pixelAt(rotated, {25, 25}), QColor(Qt::blue));
}

// No transform gives a null image, not an unchanged copy, so callers have to check for it.
void TLImageExtensionsTest::noImageWithoutTransform()
{
    QVERIFY(TLImageExtensions::imageByApplyingAffineTransform(squareTemplate(), std::nullopt).isNull());
}

// The bitmap has 200 by 100 pixels at two per point, which is 100 by 50 points. A zero size or the
// image's own size in points keeps all pixels. Another size redraws at one pixel per point and
// stretches to it: 30 by 20 does not keep the 2 to 1 shape.
void TLImageExtensionsTest::jpegKeepsOrRedrawsSize()
{
    QImage bitmap(200, 100, QImage::Format_ARGB32_Premultiplied);
    bitmap.fill(Qt::red);
    bitmap.setDevicePixelRatio(2);
    const TLScalableImage image(bitmap);

    const struct
    {
        QSizeF size;
        QSize pixels;
    } cases[] = {{QSizeF(0, 0), QSize(200, 100)}, {QSizeF(100, 50), QSize(200, 100)}, {QSizeF(30, 20), QSize(30, 20)}};
    for (const auto &row : cases) {
        const QByteArray data = TLImageExtensions::JPEGRepresentationWithSize(image, row.size, 0.9f);
        // JPEG data starts with the bytes FF D8. On failure the message shows the first eight
        // bytes in hex.
        QVERIFY2(data.startsWith(QByteArrayLiteral("\xff\xd8")), data.left(8).toHex().constData());
        const QImage decoded = QImage::fromData(data, "JPEG");
        QCOMPARE(decoded.size(), row.pixels);
        COMPARE_COLOR(decoded.pixelColor(5, 5), red);
    }
    const QByteArray best = TLImageExtensions::JPEGRepresentationWithCompression(image, 1.0f);
    QCOMPARE(QImage::fromData(best, "JPEG").size(), QSize(200, 100));
}

// All 40 by 40 pixels of the denser bitmap are written, and the margin must still be transparent
// after decoding. A null image gives empty data and not an empty picture.
void TLImageExtensionsTest::pngRoundTrip()
{
    const QByteArray data = TLImageExtensions::PNGRepresentation(squareTemplate(2));
    const QImage decoded = QImage::fromData(data, "PNG").convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(decoded.size(), QSize(40, 40));
    COMPARE_COLOR(decoded.pixelColor(20, 20), black);
    COMPARE_COLOR(decoded.pixelColor(2, 2), clear);
    QVERIFY(TLImageExtensions::PNGRepresentation(TLScalableImage()).isEmpty());
}

void TLImageExtensionsTest::fileTypeIcons()
{
    QVERIFY(TLImageExtensions::iconForFileType(QString()).isNull());

    const TLScalableImage jpeg = TLImageExtensions::iconForFileType(QStringLiteral("public.jpeg"));
    QVERIFY(!jpeg.isNull());
    QCOMPARE(jpeg.size, QSizeF(512, 512));
    // Equal cache keys mean that both icons share their data, so asking for the same type again
    // must not build a new icon.
    QCOMPARE(TLImageExtensions::iconForFileType(QStringLiteral("public.jpeg")).vector.cacheKey(), jpeg.vector.cacheKey());

    // Types without an icon of their own get the generic document.
    const qint64 generic = TLImageExtensions::iconForFileType(QStringLiteral("'docu'")).vector.cacheKey();
    QCOMPARE(TLImageExtensions::iconForFileType(QStringLiteral("no-such-extension")).vector.cacheKey(), generic);
    QVERIFY(!TLImageExtensions::iconForFileType(QStringLiteral("'docu'")).bitmapForScale(1).isNull());
}

// Measures the text with the font set up here and expects the badge to add 18 points to its width
// and 10 to its height. Both sides use the same metrics, so the check holds even if the system
// replaces Helvetica. The numbers cover one digit, a minus sign and a long text.
void TLImageExtensionsTest::numberBadge()
{
    QFont font(QStringLiteral("Helvetica"));
    font.setPixelSize(12);
    const QFontMetricsF metrics(font);
    for (const qint32 number : {7, -42, 1234567}) {
        const QString text = QString::number(number);
        const TLScalableImage badge = TLImageExtensions::imageWithBadgeForNumber(number);
        QCOMPARE(badge.size, QSizeF(metrics.horizontalAdvance(text) + 18, metrics.height() + 10));
        const QImage bitmap = badge.bitmaps.value(0);
        const qreal middle = badge.size.height() / 2;
        // Rounded ends leave the corners clear; the red pill shows between the white rim
        // and the text.
        COMPARE_COLOR(pixelAt(bitmap, {0.5, 0.5}), clear);
        COMPARE_COLOR(pixelAt(bitmap, {bitmap.width() - 1.0, 0.0}), clear);
        // The probes are taken halfway up, where the rounded ends are widest. Points 2.5 and 6.5
        // both fall within the side padding, so no digit can cover them.
        COMPARE_COLOR(pixelAt(bitmap, {2.5, middle}), QColor(Qt::white));
        COMPARE_COLOR(pixelAt(bitmap, {6.5, middle}), red);
    }
}

void TLImageExtensionsTest::screenShotOfWindows()
{
    // An empty rect gives a null image before any window matters.
    QVERIFY(TLImageExtensions::imageWithScreenShotOfDesktopInRect(platform::Rect(), {}).isNull());

    QWidget window;
    window.setGeometry(100, 100, 60, 40);
    window.setAutoFillBackground(true);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, Qt::green);
    window.setPalette(palette);
    window.show();
    // The window must be on screen before its picture is taken; until then there may be nothing
    // drawn to capture.
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // The window and 20 points around it.
    const QRect area = window.geometry().adjusted(-20, -20, 20, 20);
    const TLScalableImage shot = TLImageExtensions::imageWithScreenShotOfDesktopInRect(
        platform::Screen::fromQtGlobal(area), platform::WindowPictures::of({&window}));
    // The shot's size counts pixels: the area of 100 by 80 points times the bitmap's density. The
    // probes below are in points, and (50, 40) is the middle of the window.
    QCOMPARE(shot.size, QSizeF(area.size() * shot.bitmaps.value(0).devicePixelRatio()));
    const QImage bitmap = shot.bitmaps.value(0);
    COMPARE_COLOR(pixelAt(bitmap, {50, 40}), QColor(Qt::green));
    // Outside the window: the light grey beneath.
    COMPARE_COLOR(pixelAt(bitmap, {5, 5}), QColor::fromRgbF(2.0f / 3.0f, 2.0f / 3.0f, 2.0f / 3.0f));
}
