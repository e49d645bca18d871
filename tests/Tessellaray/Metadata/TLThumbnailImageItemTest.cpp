/*
 * Checks thumbnail cells of the grid both by their state and by their drawn pixels. A test builds
 * a ThumbnailGridFixture, changes its fake providers or its settings, and calls reloadData or
 * resetConnections so that the cell reads them again. It then asks the cell for its parts or
 * renders it to an image and samples points in a frame of 200 by 200. The expected colours are
 * blended by hand with over(), and antialiased shapes are judged by counting matching pixels
 * instead of comparing exact images.
 */
#include "tests/Tessellaray/Metadata/TLThumbnailImageItemTest.h"

#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Metadata/TLThumbnailFilenameItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailImageItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"
#include "tests/Tessellaray/Metadata/ThumbnailGridFixture.h"

#include <QPainter>
#include <QTest>

using HighlightState = platform::CollectionViewItem::HighlightState;

namespace {

// Compares each channel by itself, with the tolerance included, and ignores alpha. Antialiased or
// scaled content needs a wider tolerance than the default 3, which suits flat fills.
bool near(const QColor &a, const QColor &b, int tolerance = 3)
{
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance
           && qAbs(a.blue() - b.blue()) <= tolerance;
}

// The colour over a background, as drawn.
QColor over(const QColor &top, const QColor &beneath)
{
    // Plain source-over blending that takes the lower colour as opaque and returns an opaque one.
    // Grey 0.8 at alpha 0.75 over grey 0.9 gives 0.8 * 0.75 + 0.9 * 0.25 = 0.825.
    const double a = top.alphaF();
    return QColor::fromRgbF(float(top.redF() * a + beneath.redF() * (1 - a)),
                            float(top.greenF() * a + beneath.greenF() * (1 - a)),
                            float(top.blueF() * a + beneath.blueF() * (1 - a)));
}

// Counts the pixels of the rectangle that pass the test. QRect's right and bottom are its last
// column and row, hence the <= in both loops. The rectangle must lie within the image, as
// pixelColor gives an invalid colour outside it.
int countPixels(const QImage &image, const QRect &rect, const std::function<bool(const QColor &)> &test)
{
    int count = 0;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        for (int x = rect.left(); x <= rect.right(); ++x)
            count += test(image.pixelColor(x, y)) ? 1 : 0;
    }
    return count;
}

// The cast is unchecked, so the grid's display mode must be one that makes such cells. A null item
// stays null, which callers can test for.
TLThumbnailImageItem *cellOf(ThumbnailGridFixture &grid, quint64 index)
{
    return static_cast<TLThumbnailImageItem *>(grid.view->itemAtIndex(index));
}

} // namespace

void TLThumbnailImageItemTest::cellDrawing_data()
{
    // Mode 2 is the one that makes cells with a file name. The negative themes have a transparent
    // background, so there the grey behind the grid shows through.
    QTest::addColumn<int>("displayMode");
    QTest::addColumn<int>("theme");
    QTest::newRow("pictures, light") << 1 << 1;
    QTest::newRow("pictures, dark") << 0 << 2;
    QTest::newRow("names, light") << 2 << 1;
    QTest::newRow("names, clear with light text") << 2 << -2;
    QTest::newRow("pictures, clear") << 1 << -1;
}

void TLThumbnailImageItemTest::cellDrawing()
{
    QFETCH(int, displayMode);
    QFETCH(int, theme);

    // Item 0 gets every decoration at once and is the only one selected. Item 1 stays plain for
    // the comparison at the end.
    ThumbnailGridFixture grid(2, theme, displayMode);
    FakeThumbnailProvider &provider = *grid.providers[0];
    provider.setPicture(QSize(120, 60), Qt::red);
    provider.duration = QStringLiteral("00:00:07");
    provider.stars = 3;
    provider.labelNumber = 4;
    provider.restorable = true;
    grid.view->reloadData();
    grid.view->applySelectionChange(grid.view->selection().selectOnly(0));

    TLThumbnailImageItem *cell = cellOf(grid, 0);
    QVERIFY(cell);
    QCOMPARE(bool(dynamic_cast<TLThumbnailFilenameItem *>(cell)), displayMode == 2);
    const QImage image = grid.renderCell(0);
    const QRect frame(0, 0, 200, 200);
    const QRect thumbnail = cell->thumbnailRect(frame);

    // The picture keeps its proportions within the margins, centred.
    QCOMPARE(thumbnail.width(), 180);
    // The width of 180 is scaled by the picture's own proportions: 180 * 60 / 120 = 90.
    QCOMPARE(thumbnail.height(), 90);
    QCOMPARE(thumbnail.center().x(), frame.center().x());
    QVERIFY(near(image.pixelColor(thumbnail.center()), Qt::red, 8));
    QVERIFY(near(image.pixelColor(thumbnail.topLeft() + QPoint(2, 30)), Qt::red, 8));

    // The selected cell's background, inside its rounded border, beside the thumbnail.
    const QColor beneath = over(grid.settings->backgroundColor(), QColor(128, 128, 128));
    // Column 5 lies left of the thumbnail, which starts at column 10. Three layers meet here: the
    // highlight over the theme's background over the mid grey of 128. With a clear theme the
    // middle layer adds nothing.
    QVERIFY(near(image.pixelColor(5, 40), over(grid.settings->highlightColor(), beneath)));

    // The ribbon at the thumbnail's top right, in the ribbon colour of the theme.
    const QRect ribbon(thumbnail.right() - 20, thumbnail.top(), 16, 16);
    // The wide tolerance of 40 keeps slightly blended red from counting as ribbon. More than 20 of
    // the 256 pixels in the square have to differ.
    QVERIFY(countPixels(image, ribbon, [&](const QColor &c) { return !near(c, Qt::red, 40); }) > 20);

    // The placard along the bottom: dark, with white stars and time, and the label's dot.
    const QRect placard = cell->placardRect(frame);
    QCOMPARE(placard.bottom(), thumbnail.bottom());
    QCOMPARE(placard.height(), TLThumbnailImageItem::placardHeight);
    // Sampled 20 pixels left of the middle, between the time in the left half and the stars in the
    // right half. The red picture shines through the placard, so red is only dimmed while green
    // stays close to zero.
    const QColor placardRed = image.pixelColor(placard.left() + placard.width() / 2 - 20, placard.bottom() - 1);
    QVERIFY2(placardRed.red() < 200 && placardRed.green() < 30, qPrintable(placardRed.name()));
    // Light grey or white: nothing else on the dark red placard is.
    const auto white = [](const QColor &c) { return c.red() > 170 && c.green() > 170 && c.blue() > 170; };
    // The last 20 columns are left out, because they hold the label's dot, which is looked for
    // separately below.
    QVERIFY(countPixels(image, placard.adjusted(placard.width() / 2, 0, -20, 0), white) > 10); // stars
    QVERIFY(countPixels(image, placard.adjusted(0, 0, -placard.width() / 2, 0), white) > 5);  // the time
    const QColor labelColor = TLLabel::colorForLabel(4);
    QVERIFY(countPixels(image, placard.adjusted(placard.width() - 20, 0, 0, 0),
                        [&](const QColor &c) { return near(c, labelColor, 30); })
            > 10);

    if (displayMode == 2) {
        // The name line under the picture, in the theme's name colour.
        auto *named = static_cast<TLThumbnailFilenameItem *>(cell);
        QCOMPARE(named->name(), QStringLiteral("picture 0.png"));
        const QRect line = named->nameRect(frame);
        QVERIFY(line.top() > thumbnail.bottom());
        QVERIFY(line.bottom() < frame.bottom());
        const QColor text = grid.settings->textColorPrimary();
        QVERIFY(countPixels(image, line, [&](const QColor &c) { return near(c, text, 30); }) > 10);
    }

    // The cell of the unselected, plain item shows the grid's background round its picture.
    grid.providers[1]->setPicture(QSize(60, 60), Qt::blue);
    // Reloads the second cell alone. With no highlight over it, the same point at column 5 must
    // now show the bare background colour.
    grid.view->reloadItems(platform::IndexSet(1));
    const QImage plain = grid.renderCell(1);
    QVERIFY(near(plain.pixelColor(5, 40), beneath));
    QVERIFY(near(plain.pixelColor(100, 100), Qt::blue, 8));
    QVERIFY(cellOf(grid, 1)->isPlacardHidden());
}

// Follows one cell through changes of its provider. The cell does not notice a changed field by
// itself: resetConnections makes it read the provider again without a reload of the grid.
void TLThumbnailImageItemTest::partsFollowTheProvider()
{
    ThumbnailGridFixture grid(2);
    FakeThumbnailProvider &provider = *grid.providers[0];
    provider.fileIcon = TLImageExtensions::iconForFileType(QStringLiteral("png"));
    provider.toolTip = QStringLiteral("A tip");

    // No picture: the file icon and a square thumbnail place.
    grid.view->reloadData();
    TLThumbnailImageItem *cell = cellOf(grid, 0);
    QVERIFY(!cell->iconView().hidden);
    // The longer side is always given as 5120 in these cases and the other follows the picture.
    // Without a picture both are 5120; a picture of 100 by 50 gives 5120 by 2560 and an aspect
    // ratio, height over width, of 0.5.
    QCOMPARE(cell->intrinsicContentSize().width, 5120.0);
    QCOMPARE(cell->intrinsicContentSize().height, 5120.0);
    QCOMPARE(cell->aspectRatio(), 1.0);
    QCOMPARE(cell->toolTip(), QStringLiteral("A tip"));
    QVERIFY(cell->isPlacardHidden());

    // A movie of seven seconds: movie mark, "0:07" and the placard.
    provider.setPicture(QSize(100, 50), Qt::green);
    provider.duration = QStringLiteral("00:00:07");
    provider.badge = TLScalableImage(QImage(8, 8, QImage::Format_ARGB32));
    cell->resetConnections();
    QVERIFY(cell->iconView().hidden);
    QCOMPARE(cell->intrinsicContentSize().width, 5120.0);
    QCOMPARE(cell->intrinsicContentSize().height, 2560.0);
    QCOMPARE(cell->aspectRatio(), 0.5);
    QVERIFY(!cell->isMovieIconHidden());
    // Leading zero fields are dropped from the provider's "00:00:07", but one digit of minutes
    // stays.
    QCOMPARE(cell->movieTime(), QStringLiteral("0:07"));
    QVERIFY(!cell->isPlacardHidden());
    QVERIFY(!cell->badgeImageView().hidden);
    QVERIFY(cell->overlayImageView().hidden);

    // Rating or label alone also show the placard; none of the three hides it.
    provider.duration.clear();
    provider.stars = 2;
    cell->resetConnections();
    QVERIFY(cell->isMovieIconHidden());
    QCOMPARE(cell->movieTime(), QString());
    QVERIFY(!cell->ratingImageView().hidden);
    QVERIFY(!cell->isPlacardHidden());
    provider.stars = 0;
    provider.labelNumber = 2;
    cell->resetConnections();
    QVERIFY(cell->ratingImageView().hidden);
    QVERIFY(!cell->labelImageView().hidden);
    QVERIFY(!cell->isPlacardHidden());
    provider.labelNumber = 0;
    cell->resetConnections();
    QVERIFY(cell->isPlacardHidden());

    // No object leaves the parts as they were.
    provider.labelNumber = 5;
    // Null is ignored, so the cell keeps its object. The label view staying hidden, although the
    // provider now has label 5, shows that the parts were not read again either.
    cell->setRepresentedObject(nullptr);
    QCOMPARE(cell->representedObject(), &provider);
    QVERIFY(cell->labelImageView().hidden);
}

// The ribbon needs two things at once, a restorable item and settings that draw ribbons. Each is
// switched off in turn while the other is on.
void TLThumbnailImageItemTest::ribbonOnlyWhileSettingsDrawRibbons()
{
    ThumbnailGridFixture grid(1);
    grid.providers[0]->restorable = true;
    grid.view->reloadData();
    QVERIFY(!cellOf(grid, 0)->ribbonImageView().hidden);
    grid.settings->setDrawRibbons(false);
    grid.view->reloadData();
    QVERIFY(cellOf(grid, 0)->ribbonImageView().hidden);
    // Ribbons are switched on again first, so that only the item's own flag can explain the hidden
    // ribbon that follows.
    grid.settings->setDrawRibbons(true);
    grid.providers[0]->restorable = false;
    grid.view->reloadData();
    QVERIFY(cellOf(grid, 0)->ribbonImageView().hidden);
}

// Renders the same white picture with its file present and then missing, so that any difference
// between the two images comes from isAvailable alone.
void TLThumbnailImageItemTest::missingFileIsOutlined()
{
    ThumbnailGridFixture grid(1);
    grid.providers[0]->setPicture(QSize(100, 100), Qt::white);
    grid.view->reloadData();
    QCOMPARE(cellOf(grid, 0)->shadowOpacity(), 0.25);
    const QImage there = grid.renderCell(0);

    grid.providers[0]->isAvailable = false;
    grid.view->reloadData();
    QCOMPARE(cellOf(grid, 0)->shadowOpacity(), 0.0);
    const QImage missing = grid.renderCell(0);
    const QRect thumbnail = cellOf(grid, 0)->thumbnailRect(QRect(0, 0, 200, 200));
    // Corner brackets and middle segments in the unavailable colour, gaps between them.
    // The full colour over the faint frame beneath it.
    QColor faint = grid.settings->unavailableColor();
    // The frame beneath has three tenths of the colour's own alpha, so 0.6 becomes 0.18. Where a
    // bracket covers it, both layers add up over the white picture, and the expected colour has to
    // be blended in that order.
    faint.setAlphaF(faint.alphaF() * 0.3f);
    const QColor outline = over(grid.settings->unavailableColor(), over(faint, Qt::white));
    const QPoint corner = thumbnail.topLeft() + QPoint(10, 2);
    const QPoint middle(thumbnail.center().x(), thumbnail.top() + 2);
    // Three tenths along the top edge falls between a corner bracket and the middle segment. In a
    // thumbnail 180 wide the samples are 10, 54 and 89 pixels from the left. The gap still shows
    // the faint frame, so it is only required to differ from the full outline.
    const QPoint gap(thumbnail.left() + thumbnail.width() * 3 / 10, thumbnail.top() + 2);
    QVERIFY2(near(missing.pixelColor(corner), outline, 12), qPrintable(missing.pixelColor(corner).name()));
    QVERIFY(near(missing.pixelColor(middle), outline, 12));
    QVERIFY(!near(missing.pixelColor(gap), outline, 12));
    QVERIFY(near(there.pixelColor(corner), Qt::white, 3));
    // No shadow below the picture of a missing file.
    const QPoint below(thumbnail.center().x(), thumbnail.bottom() + 3);
    // Three pixels below the picture the shadow darkens the background, so the cell with its file
    // present must be the darker one.
    QVERIFY(there.pixelColor(below).lightness() < missing.pixelColor(below).lightness());
}

// A pending change outweighs the present selection: ForSelection highlights an unselected cell and
// ForDeselection clears a selected one. With None the highlight falls back to the selected state,
// which is still true here.
void TLThumbnailImageItemTest::highlightFollowsTheSelectionAboutToHappen()
{
    ThumbnailGridFixture grid(1);
    grid.view->reloadData();
    TLThumbnailImageItem *cell = cellOf(grid, 0);
    QVERIFY(!cell->isHighlighted());
    cell->setHighlightState(HighlightState::ForSelection);
    QVERIFY(cell->isHighlighted());
    cell->setSelected(true);
    cell->setHighlightState(HighlightState::ForDeselection);
    QVERIFY(!cell->isHighlighted());
    cell->setHighlightState(HighlightState::None);
    QVERIFY(cell->isHighlighted());
    const QImage drawn = grid.renderCell(0);
    QVERIFY(!near(drawn.pixelColor(5, 40), over(grid.settings->backgroundColor(), QColor(128, 128, 128))));
}

// Thumbnail data that is broken or has extreme proportions. The flag tells whether a picture can
// be decoded from it.
void TLThumbnailImageItemTest::badThumbnails_data()
{
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("drawsPicture");
    QTest::newRow("not a picture") << QByteArray("not a picture at all") << false;
    QTest::newRow("truncated") << FakeThumbnailProvider::pictureData(QSize(64, 64), Qt::red).left(40) << false;
    QTest::newRow("huge") << FakeThumbnailProvider::pictureData(QSize(6000, 3000), Qt::red) << true;
    // Scaled to a width of 180, this picture would be 180 / 4000 = 0.045 pixels high, so the
    // height has to be held at one.
    QTest::newRow("one pixel tall") << FakeThumbnailProvider::pictureData(QSize(4000, 1), Qt::red) << true;
}

void TLThumbnailImageItemTest::badThumbnails()
{
    QFETCH(QByteArray, data);
    QFETCH(bool, drawsPicture);

    ThumbnailGridFixture grid(1);
    grid.providers[0]->picture = TLThumbnail::thumbnailWithData(data);
    // Stars make the placard show whatever the picture data is like.
    grid.providers[0]->stars = 5;
    grid.view->reloadData();
    TLThumbnailImageItem *cell = cellOf(grid, 0);
    QVERIFY(cell);
    const QImage drawn = grid.renderCell(0);
    const QRect thumbnail = cell->thumbnailRect(QRect(0, 0, 200, 200));
    QVERIFY(QRect(0, 0, 200, 200).contains(thumbnail));
    // A sliver keeps a pixel of height, under the placard of its stars.
    QVERIFY(thumbnail.height() >= 1);
    // The centre can show red only if the thumbnail is taller than the placard. A one-pixel sliver
    // is covered by it, so there the placard itself is checked. Data without a picture is sampled
    // 20 pixels above the centre and must not be red.
    if (drawsPicture && thumbnail.height() > TLThumbnailImageItem::placardHeight)
        QVERIFY(near(drawn.pixelColor(thumbnail.center()), Qt::red, 8));
    else if (drawsPicture)
        QVERIFY(!cell->isPlacardHidden());
    else
        QVERIFY(!near(drawn.pixelColor(thumbnail.center() - QPoint(0, 20)), Qt::red, 8));
}

// Names far wider than the cell, one in each writing direction, so that text running over would
// show at either side.
void TLThumbnailImageItemTest::longAndRightToLeftNamesStayInTheirLine()
{
    ThumbnailGridFixture grid(2, 1, 2);
    grid.providers[0]->fileName = QString(300, QLatin1Char('W')) + QStringLiteral(".png");
    grid.providers[1]->fileName = QStringLiteral("صورة العائلة في الحديقة الكبيرة قرب البحر في الصيف الماضي.jpg");
    grid.providers[1]->info = QStringLiteral("שלום עולם ") + QString(80, QChar(0x05D0));
    grid.view->reloadData();
    for (quint64 index : {0, 1}) {
        auto *cell = static_cast<TLThumbnailFilenameItem *>(cellOf(grid, index));
        const QImage drawn = grid.renderCell(index);
        const QRect frame(0, 0, 200, 200);
        const QRect line = cell->nameRect(frame);
        // The light theme's background is opaque, so drawn pixels can be compared with it
        // directly, without over().
        const QColor background = grid.settings->backgroundColor();
        const auto inked = [&](const QColor &c) { return !near(c, background, 20); };
        QVERIFY(countPixels(drawn, line, inked) > 10);
        // Nothing spills into the margins beside the line.
        QCOMPARE(countPixels(drawn, QRect(0, line.top(), TLThumbnailImageItem::margin - 1, line.height()), inked), 0);
        // Both strips stop short of the text's edge to leave room for antialiasing. With a margin
        // of 10 the left one covers columns 0 to 8 and this one 191 to 198.
        QCOMPARE(countPixels(drawn, QRect(frame.right() - TLThumbnailImageItem::margin + 2, line.top(),
                                          TLThumbnailImageItem::margin - 2, line.height()),
                             inked),
                 0);
    }
}
