/*
 * Checks that file labels, numbered 0 to 7 with 0 for none, agree across storage, drawing and
 * controls. A label is written as one of the file's tags and read back from them. Images are
 * rendered at scale 1 and probed at single points through pixelAt, so the expected colours depend
 * on exact dot positions. Menus and the segmented filter tie their entries to labels by tag rather
 * than by place, and the filter's selection travels as a bit mask.
 */
#include "tests/Tessellaray/Core/TLLabelTest.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Core/TLLabelMenuDelegate.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLTagCollection.h"
#include "tests/Tessellaray/Core/FileFixtures.h"
#include "tests/Tessellaray/Core/MenuFixtures.h"
#include "Tessellaray/Source/Core/TLMetadata.h"

#include <QTemporaryDir>
#include <QTest>

namespace {

// The colour at a point given in y-up points, at 1 pixel per point.
QColor pixelAt(const TLScalableImage &image, qreal x, qreal y)
{
    // Bitmap rows count from the top, so y is flipped: in a 16 point image y 1 reads row 15. A y
    // of 0 would fall one row below the bitmap.
    const QImage bitmap = image.bitmapForScale(1);
    return bitmap.pixelColor(int(x), int(image.size.height() - y));
}

} // namespace

void TLLabelTest::setsLabelsThroughTags()
{
    QTemporaryDir folder;
    const QString path = tl::test::makeFile(folder.filePath(QStringLiteral("photo.jpg")));
    TL_REQUIRE_ATTRIBUTES(path);
    // "Green" is the tag of label 2, so the file already carries a label when label 6, "Red", is
    // set.
    QVERIFY(TLTagCollection::setTagNames({QStringLiteral("Holiday"), QStringLiteral("Green")}, path));
    QVERIFY(TLLabel::setLabel(6, path));
    QCOMPARE(TLLabel::labelForFileAtPath(path), qint8(6));
    // The old label's tag gives way; other tags stay.
    QCOMPARE(TLTagCollection::tagNamesForFileAtPath(path),
             std::optional<QStringList>(QStringList{QStringLiteral("Holiday"), QStringLiteral("Red")}));
    // Label 0 takes the label's tag away and writes none in its place.
    QVERIFY(TLLabel::setLabel(0, path));
    QCOMPARE(TLLabel::labelForFileAtPath(path), qint8(0));
    QCOMPARE(TLTagCollection::tagNamesForFileAtPath(path), std::optional<QStringList>(QStringList{QStringLiteral("Holiday")}));

    QVERIFY(!TLLabel::setLabel(2, QString()));
    QVERIFY(!TLLabel::setLabel(8, path));
    // A damaged tag attribute is not overwritten.
    QVERIFY(TLMetadata::setMetadata("bplist00garbage", TLTagCollection::attributeName, path));
    // Label 2 and the path are both valid, so the refusal comes from the unreadable attribute.
    QVERIFY(!TLLabel::setLabel(2, path));
}

void TLLabelTest::dotImages()
{
    QCOMPARE(TLLabel::imageForLabel(6).size, QSizeF(16, 16));
    QCOMPARE(TLLabel::smallImageForLabel(6).size, QSizeF(14, 14));
    QVERIFY(TLLabel::imageForLabel(8).isNull());
    QVERIFY(TLLabel::smallImageForLabel(-1).isNull());
    // Filled in the label's colour inside, clear in the corners, label 0 clear throughout.
    QCOMPARE(pixelAt(TLLabel::imageForLabel(6), 8, 8), TLLabel::colorForLabel(6));
    QCOMPARE(pixelAt(TLLabel::imageForLabel(6), 1, 1).alpha(), 0);
    QCOMPARE(pixelAt(TLLabel::imageForLabel(0), 8, 8).alpha(), 0);
    QCOMPARE(pixelAt(TLLabel::imageWithColor(std::nullopt, QSizeF(16, 16)), 8, 8).alpha(), 0);

    // Added: a disc; removed: a ring with a clear middle.
    const TLScalableImage added = TLLabel::largeImageForLabel(4, 1);
    const TLScalableImage removed = TLLabel::largeImageForLabel(4, -1);
    QCOMPARE(added.size, QSizeF(48, 48));
    QCOMPARE(pixelAt(added, 24, 24), TLLabel::colorForLabel(4));
    QCOMPARE(pixelAt(removed, 24, 24).alpha(), 0);
    // The ring is probed near its left edge: x 3.5 is cut to pixel column 3.
    QCOMPARE(pixelAt(removed, 3.5, 24), TLLabel::colorForLabel(4));
}

void TLLabelTest::tagsImageShowsTheLastThreeLabels()
{
    // Each dot is 9 wide and starts 4.5 to the left of the one before, so three cover 9 + 2 * 4.5
    // = 18 of the 21 points. Label 1, the first in the list, is the one left out.
    const TLScalableImage image = TLLabel::imageForLabels({1, 2, 3, 4}, 1.0);
    QCOMPARE(image.size, QSizeF(21, 12));
    QVERIFY(!image.isTemplate);
    // Dots from the right: 2 at x 10 to 19, 3 at 5.5, 4 at 1 and on top of the others.
    QCOMPARE(pixelAt(image, 17, 6), TLLabel::colorForLabel(2));
    // At x 12 the dots of 2 and 3 overlap, and at x 7 those of 3 and 4; the later label shows in
    // both places.
    QCOMPARE(pixelAt(image, 12, 6), TLLabel::colorForLabel(3));
    QCOMPARE(pixelAt(image, 7, 6), TLLabel::colorForLabel(4));
    QCOMPARE(pixelAt(image, 3, 6), TLLabel::colorForLabel(4));

    QCOMPARE(TLLabel::imageForLabels({5}, 1.0).size, QSizeF(12, 12));
    QCOMPARE(TLLabel::imageForLabels({5, 6}, 1.0).size, QSizeF(16.5, 12));
    // A lower saturation pales the dot.
    QVERIFY(pixelAt(TLLabel::imageForLabels({6}, 0.5), 6, 6).hsvSaturationF() <
            TLLabel::colorForLabel(6).hsvSaturationF() - 0.1);
    // An empty list still gives an image with room for one dot, marked as a template unlike the
    // coloured one above.
    const TLScalableImage none = TLLabel::imageForLabels({}, 1.0);
    QVERIFY(none.isTemplate);
    QCOMPARE(none.size, QSizeF(12, 12));
    QCOMPARE(pixelAt(none, 6, 6).alpha(), 0);
}

void TLLabelTest::labelMenu()
{
    platform::Menu menu;
    // Automatic shortcuts are given in the main menu only.
    const std::unique_ptr<platform::MenuItem> holder = tl::test::placeInMainMenu(&menu);
    TLPreferences::setInt(1, AutoShortcutsLabels);
    QObject target;
    TLLabelMenuDelegate delegate;
    delegate.setTarget(&target);
    menu.setDelegate(&delegate);
    // A stale entry, which the update has to remove: the count below is 7, not 8.
    menu.addItem(new platform::MenuItem(QStringLiteral("left over"), QString(), &menu));
    delegate.menuNeedsUpdate(&menu);
    // Put back before the first check, because a failing QCOMPARE returns at once and would leave
    // the setting changed for later tests.
    TLPreferences::restoreDefaultValueForKey(AutoShortcutsLabels);
    // Shortcuts go by place, not by tag: the first item has tag 6 and key 1, the last has tag 1
    // and key 7.
    QCOMPARE(menu.itemAtIndex(0)->keyEquivalent(), QStringLiteral("1"));
    QCOMPARE(menu.itemAtIndex(6)->keyEquivalent(), QStringLiteral("7"));

    QCOMPARE(menu.numberOfItems(), 7);
    QList<int> tags;
    for (platform::MenuItem *item : menu.items()) {
        tags.append(item->tag());
        QCOMPARE(item->actionName(), QStringLiteral("setFileLabel:"));
        QCOMPARE(item->target(), &target);
        QCOMPARE(item->title(), TLLabel::nameForLabel(item->tag()));
        QVERIFY(!item->icon().isNull());
    }
    QCOMPARE(tags, (QList<int>{6, 7, 5, 2, 4, 3, 1}));

    // Titles and dots by tag, the first item and separators left alone.
    platform::Menu filter;
    filter.addItem(new platform::MenuItem(QStringLiteral("Any"), QString(), &filter));
    filter.addItem(platform::MenuItem::separatorItem(&filter));
    auto *green = new platform::MenuItem(QStringLiteral("?"), QString(), &filter);
    green->setTag(2);
    filter.addItem(green);
    TLLabel::addLabelsToMenu(&filter);
    QCOMPARE(filter.itemAtIndex(0)->title(), QStringLiteral("Any"));
    QVERIFY(filter.itemAtIndex(0)->icon().isNull());
    QCOMPARE(green->title(), QStringLiteral("Green"));
    QVERIFY(!green->icon().isNull());
}

void TLLabelTest::labelFilterControl()
{
    using Mode = platform::SegmentedControl::TrackingMode;
    platform::SegmentedControl control;
    control.setSegmentCount(8);
    // Segments in menu order, so tags and places differ.
    const int tags[] = {0, 6, 7, 5, 2, 4, 3, 1};
    for (int segment = 0; segment < 8; ++segment)
        control.setTag(tags[segment], segment);
    TLLabel::addLabelsToControl(&control);
    QVERIFY(!control.imageForSegment(1).isNull());

    // Bit n stands for label n, so 2 and 6 give 4 + 64 = 68, and bit 31 is set along with them.
    // The shift by 31 is done in 64 bits, since in a 32 bit int it would reach the sign bit.
    const qint64 greenAndRed = (qint64(1) << 31) | (1 << 2) | (1 << 6);
    TLLabel::setLabels(greenAndRed, &control);
    QCOMPARE(control.trackingMode(), Mode::SelectAny);
    QList<int> selected;
    for (int segment = 0; segment < 8; ++segment) {
        if (control.isSelectedForSegment(segment))
            selected.append(segment);
    }
    QCOMPARE(selected, (QList<int>{1, 4}));
    QCOMPARE(TLLabel::labelsForControl(&control), greenAndRed);

    // Clicking "no filter" clears the labels; taking away the last label brings it back.
    control.setSelected(true, 0);
    // The clicked segment's selection is changed before the handler is called; the handler then
    // settles the other segments and the tracking mode.
    TLLabel::handleControlClick(&control, 0);
    QCOMPARE(control.trackingMode(), Mode::SelectOne);
    QCOMPARE(control.selectedSegment(), 0);
    QCOMPARE(TLLabel::labelsForControl(&control), 0);
    control.setSelected(false, 0);
    TLLabel::handleControlClick(&control, 0);
    QCOMPARE(control.selectedSegment(), 0);

    // A label click allows more labels.
    control.setSelected(true, 2);
    control.setSelected(false, 0);
    TLLabel::handleControlClick(&control, 2);
    QCOMPARE(control.trackingMode(), Mode::SelectAny);
    // Segment 2 carries tag 7, so bit 7 is expected and not bit 2.
    QCOMPARE(TLLabel::labelsForControl(&control), (qint64(1) << 31) | (1 << 7));
    TLLabel::setLabels(0, &control);
    QCOMPARE(control.selectedSegment(), 0);
    QCOMPARE(control.trackingMode(), Mode::SelectOne);
}
