/*
 * Checks where a browser cell puts its picture and text, first as bare rectangles from layoutRect,
 * then as drawn pixels. The pixel tests build an item with newItem, paint it through drawnCell and
 * read points back with at(). They compare exact colours: blue canvas, white cell background, red
 * picture. Points and rectangles count y from the bottom of the cell.
 */
#include "tests/Tessellaray/Browser/TLBrowserItemDrawingTest.h"

#include "Platform/Geometry/Rect.h"
#include "Platform/Geometry/Size.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Platform/Graphics/Shadow.h"
#include "Platform/Store/ObjectStore.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"

#include <QBuffer>
#include <QPainter>
#include <QTest>

using platform::Rect;

namespace {

TLThumbnailViewSettings settingsForMode(int mode)
{
    // The shadow is off so that pixels around the picture stay exactly white; a test that wants
    // one sets it afterwards. The rectangles expected in mode 2 depend on the line heights 15 and
    // 12.
    TLThumbnailViewSettings settings;
    settings.setDisplayMode(mode);
    settings.setBackgroundColor(Qt::white);
    settings.setDropShadow(std::nullopt);
    settings.setNameLineHeight(15);
    settings.setDetailsLineHeight(12);
    return settings;
}

QByteArray redPicture(QSize size)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // PNG is lossless, so the decoded picture is still pure red.
    image.save(&buffer, "PNG");
    return data;
}

// An empty thumbnail gives an item that is drawn with its type icon.
TLBrowserItemPtr newItem(TLBrowserDocument &document, const QByteArray &thumbnail)
{
    auto item = std::static_pointer_cast<TLBrowserItem>(document.store()->insertObject(TLBrowserItem::entityName));
    item->setValue(QStringLiteral("type"), QStringLiteral("public.jpeg"));
    item->setStoredPath(QStringLiteral("/pictures/A rather long name for a picture.jpg"));
    item->setValue(QStringLiteral("fileSize"), qint64(123456));
    item->setThumbnail(std::make_shared<TLThumbnail>(thumbnail));
    return item;
}

// The cell drawn at the origin of a canvas of its size, over blue. The drawing must leave the
// context's state as it found it.
QImage drawnCell(TLBrowserItem &item, int side, const TLThumbnailViewSettings &settings)
{
    QImage canvas(side, side, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::blue);
    QPainter painter(&canvas);
    platform::GraphicsContext context(painter, side);
    context.setFillColor(Qt::green);
    // Taken after the context is built, so a transform set up by its constructor belongs to the
    // baseline.
    const QTransform before = painter.worldTransform();
    item.drawWithContext(&context, Rect(0, 0, side, side), settings);
    // A null image reports a changed state, so callers check isNull before reading pixels.
    if (painter.worldTransform() != before || painter.brush() != QBrush(Qt::green))
        return {};
    return canvas;
}

// The canvas pixel at a y-up point.
QColor at(const QImage &canvas, int x, int yUp)
{
    // Image rows count from the top: in a canvas 128 high, y = 39 is row 88.
    return canvas.pixelColor(x, canvas.height() - 1 - yUp);
}

} // namespace

void TLBrowserItemDrawingTest::layout_data()
{
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("kind");
    QTest::addColumn<Rect>("expected");
    // A cell for 128-point thumbnails: 156 square, inner rectangle 4 in.
    const Rect inner(4, 4, 148, 148);
    // The kinds are cast because Qt Test wants a value of exactly the column's type.
    QTest::newRow("thumbnails only: image 14 in") << 1 << int(TLBrowserItem::CellImage) << Rect(14, 14, 128, 128);
    QTest::newRow("thumbnails only: no name line") << 1 << int(TLBrowserItem::CellNameLine) << Rect();
    QTest::newRow("thumbnails only: no details line") << 1 << int(TLBrowserItem::CellDetailsLine) << Rect();
    // The parts stack upwards: details from 8 to 20, name from 20 to 35, image from 39 to 142.
    // That top is the inner edge at 152 less 10, which leaves a height of 103.
    QTest::newRow("names: details 8 above the bottom") << 2 << int(TLBrowserItem::CellDetailsLine) << Rect(4, 8, 148, 12);
    QTest::newRow("names: name line on the details") << 2 << int(TLBrowserItem::CellNameLine) << Rect(4, 20, 148, 15);
    // Up to 10 below the inner top edge.
    QTest::newRow("names: image above the name") << 2 << int(TLBrowserItem::CellImage) << Rect(14, 39, 128, 103);
    QTest::newRow("names: other kinds") << 2 << 7 << inner;
    QTest::newRow("mode 0: image fills the inner") << 0 << int(TLBrowserItem::CellImage) << inner;
    QTest::newRow("mode 3: name line is the inner") << 3 << int(TLBrowserItem::CellNameLine) << inner;
}

void TLBrowserItemDrawingTest::layout()
{
    QFETCH(int, mode);
    QFETCH(int, kind);
    QFETCH(Rect, expected);
    const TLThumbnailViewSettings settings = settingsForMode(mode);
    const platform::Size cell = TLBrowserItem::cellSizeForThumbnailSize(128, settings);
    // 128 plus 14 on either side. The extra parentheses keep the comma in the braces from
    // splitting the macro's arguments.
    QCOMPARE(cell, (platform::Size{156, 156}));
    QCOMPARE(TLBrowserItem::layoutRect(kind, Rect(0, 0, 156, 156), settings), expected);
}

void TLBrowserItemDrawingTest::smallThumbnailIsEnlargedAndCentred()
{
    // A 100-point cell's image area is 100 square (14 in from 128); a 50 by 25 picture is
    // drawn 100 by 50, 25 points above the area's bottom.
    TLBrowserDocument document;
    const TLBrowserItemPtr item = newItem(document, redPicture(QSize(50, 25)));
    const QImage canvas = drawnCell(*item, 128, settingsForMode(1));
    QVERIFY(!canvas.isNull());
    // The picture covers columns 14 to 113 and rows 39 to 88, so these are two opposite corners.
    QCOMPARE(at(canvas, 14, 39), QColor(Qt::red));
    QCOMPARE(at(canvas, 113, 88), QColor(Qt::red));
    // One pixel beyond each edge in turn: below, above, left, right.
    QCOMPARE(at(canvas, 64, 38), QColor(Qt::white));
    QCOMPARE(at(canvas, 64, 89), QColor(Qt::white));
    QCOMPARE(at(canvas, 13, 64), QColor(Qt::white));
    QCOMPARE(at(canvas, 114, 64), QColor(Qt::white));
    // The whole cell is filled, the corners too.
    QCOMPARE(at(canvas, 0, 0), QColor(Qt::white));
    QCOMPARE(at(canvas, 127, 127), QColor(Qt::white));
}

void TLBrowserItemDrawingTest::shadowFallsUnderThumbnailsOnly_data()
{
    QTest::addColumn<bool>("hasPicture");
    QTest::newRow("thumbnail") << true;
    QTest::newRow("type icon") << false;
}

void TLBrowserItemDrawingTest::shadowFallsUnderThumbnailsOnly()
{
    QFETCH(bool, hasPicture);
    TLBrowserDocument document;
    // At 100 square the picture fills the image area exactly and ends above the point tested for
    // shadow.
    const TLBrowserItemPtr item = newItem(document, hasPicture ? redPicture(QSize(100, 100)) : QByteArray());
    TLThumbnailViewSettings settings = settingsForMode(1);
    // settingsForMode cleared the shadow, so setting a colour has to bring one back.
    settings.setDropShadowColor(QColor(Qt::black));
    QVERIFY(settings.dropShadow());
    const QImage canvas = drawnCell(*item, 128, settings);
    QVERIFY(!canvas.isNull());
    // The shadow falls 3 points down from the image area (14 in from the cell's edges).
    const QColor below = at(canvas, 64, 11);
    if (hasPicture) {
        // Any clear darkening will do; pure white has a lightness of 255.
        QVERIFY2(below.lightness() < 250, qPrintable(below.name()));
        QCOMPARE(at(canvas, 64, 64), QColor(Qt::red));
    } else {
        QCOMPARE(below, QColor(Qt::white));
        // Yet something was drawn: the icon.
        bool drawn = false;
        // Scans the middle row, since a single point might miss the icon's shape.
        for (int x = 14; x < 114 && !drawn; ++x)
            drawn = at(canvas, x, 64) != QColor(Qt::white);
        QVERIFY(drawn);
    }
}

void TLBrowserItemDrawingTest::textLinesOnlyInDisplayMode2()
{
    TLBrowserDocument document;
    const TLBrowserItemPtr item = newItem(document, redPicture(QSize(100, 100)));
    // With an empty text the details line would stay blank whatever the mode.
    QVERIFY(!item->detailsString().isEmpty());
    const auto inkIn = [](const QImage &canvas, const Rect &line) {
        int ink = 0;
        for (int y = int(line.minY()); y < int(line.maxY()); ++y)
            for (int x = int(line.minX()); x < int(line.maxX()); ++x)
                ink += at(canvas, x, y) != QColor(Qt::white);
        return ink;
    };
    // The rectangles that layout expects in mode 2. The image starts at 39, above both, so its red
    // is not counted as ink.
    const Rect nameLine(4, 20, 148, 15);
    const Rect detailsLine(4, 8, 148, 12);
    const QImage named = drawnCell(*item, 156, settingsForMode(2));
    QVERIFY(!named.isNull());
    QVERIFY(inkIn(named, nameLine) > 0);
    QVERIFY(inkIn(named, detailsLine) > 0);
    const QImage plain = drawnCell(*item, 156, settingsForMode(1));
    QVERIFY(!plain.isNull());
    // In mode 1 the picture starts at row 14, so only the strip below it can show stray text. The
    // strip spans rows 4 to 12, and a details line starting at 8 would reach into it.
    QCOMPARE(inkIn(plain, Rect(14, 4, 128, 9)), 0);
}
