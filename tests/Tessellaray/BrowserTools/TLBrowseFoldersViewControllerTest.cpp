/*
 * Loads stored options into the view, changes them through its controls and reads back the map for
 * storage, the controls or the TLOpenTypes value. One choice is thus seen from several sides that
 * must agree. The last test also opens the sheet for custom types under a window and ends it once
 * by Cancel and once by OK, which decides whether the new choice in the pop-up stands.
 */
#include "tests/Tessellaray/BrowserTools/TLBrowseFoldersViewControllerTest.h"

#include "Platform/Toolbars/SegmentedControl.h"
#include "Tessellaray/Source/BrowserTools/TLBrowseFoldersViewController.h"
#include "Tessellaray/Source/Commands/TLOpenTypesSheetController.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QTest>
#include <QTreeWidget>

namespace {

// Entries are found by the value they carry, not by row. A missing value gives -1, which leaves
// the pop-up without a choice, so the comparisons that follow fail.
int indexOfData(const QComboBox *popUp, int value)
{
    return popUp->findData(value);
}

} // namespace

void TLBrowseFoldersViewControllerTest::persistentOptionsRoundTrip()
{
    const QVariantMap stored{
        {"types", 7},
        {"labels", qint64(TLOpenTypes::labelFilterBit | (1 << 2) | (1 << 5))},
        {"minimumRating", 3},
        {"filteredTypes", QStringList{"public.png", "public.mpeg-4"}},
        {"sorting", 5},
        {"openNestedFolders", true},
    };
    TLBrowseFoldersViewController view;
    view.setOptionsWithPersistentOptions(stored);
    QCOMPARE(view.typesPopUp()->currentData().toInt(), 7);
    QCOMPARE(view.ratingPopUp()->currentData().toInt(), 3);
    QVERIFY(view.nestedFoldersButton()->isChecked());
    QCOMPARE(view.sortingPopUp()->currentData().toInt(), 5);
    QVERIFY(view.labelControl()->isSelectedForSegment(2) && view.labelControl()->isSelectedForSegment(5));
    QVERIFY(!view.labelControl()->isSelectedForSegment(0));

    QVariantMap round = view.persistentOptions();
    QCOMPARE(round.value("types").toLongLong(), 7);
    QCOMPARE(round.value("labels").toLongLong(), stored.value("labels").toLongLong());
    QCOMPARE(round.value("minimumRating").toInt(), 3);
    QCOMPARE(round.value("filteredTypes").toStringList(), stored.value("filteredTypes").toStringList());
    QCOMPARE(round.value("sorting").toInt(), 5);
    QCOMPARE(round.value("openNestedFolders").toBool(), true);
    QVERIFY(!round.contains("openTypes"));

    // What the controls show now is what is stored.
    view.setTypes(2);
    // setChecked and setCurrentIndex emit neither clicked nor activated, so a view that listened
    // to those alone would still return the old values.
    view.nestedFoldersButton()->setChecked(false);
    view.sortingPopUp()->setCurrentIndex(indexOfData(view.sortingPopUp(), 4));
    round = view.persistentOptions();
    QCOMPARE(round.value("types").toLongLong(), 2);
    QCOMPARE(round.value("openNestedFolders").toBool(), false);
    QCOMPARE(round.value("sorting").toInt(), 4);
}

void TLBrowseFoldersViewControllerTest::labelAndRatingControlsFilter()
{
    TLBrowseFoldersViewController view;
    view.setOptionsWithPersistentOptions({{"types", 1}, {"labels", 0}});
    QVERIFY(view.labelControl()->isSelectedForSegment(0));
    QVERIFY(!view.openTypes().filterByLabels());

    // Choosing a label leaves "no filter"; choosing "no filter" again clears the labels.
    view.labelControl()->setSelected(true, 4);
    // The handler is called after the segment state is set. The result is the filter bit plus 1 <<
    // 4 = 16, with nothing left of segment 0.
    view.labelControlClicked(4);
    QCOMPARE(view.openTypes().labels(), TLOpenTypes::labelFilterBit | (qint64(1) << 4));
    QCOMPARE(view.persistentOptions().value("labels").toLongLong(), TLOpenTypes::labelFilterBit | (qint64(1) << 4));
    view.labelControl()->setSelected(true, 0);
    view.labelControlClicked(0);
    QCOMPARE(view.openTypes().labels(), 0);

    view.ratingPopUp()->setCurrentIndex(indexOfData(view.ratingPopUp(), 4));
    QCOMPARE(int(view.openTypes().minimumRating()), 4);
    QCOMPARE(view.persistentOptions().value("minimumRating").toInt(), 4);
}

void TLBrowseFoldersViewControllerTest::customTypesComeFromTheSheet()
{
    QWidget window;
    auto *view = new TLBrowseFoldersViewController(6, &window);
    view->setOptionsWithPersistentOptions({{"types", 2}});
    window.show();

    // Qt emits activated only for a user's choice, so it is emitted by hand once the index is set.
    // The result is null if no sheet opened.
    const auto openSheet = [&window, view]() -> TLOpenTypesSheetController * {
        view->typesPopUp()->setCurrentIndex(indexOfData(view->typesPopUp(), 7));
        Q_EMIT view->typesPopUp()->activated(view->typesPopUp()->currentIndex());
        return window.findChild<TLOpenTypesSheetController *>();
    };

    // Cancel: the pop-up goes back to the unchanged set.
    QPointer<TLOpenTypesSheetController> sheet = openSheet();
    QVERIFY(sheet);
    // Images and video are offered to the accessory.
    QCOMPARE(sheet->outlineView()->topLevelItemCount(), 2);
    sheet->cancel();
    QCOMPARE(view->openTypes().types(), 2);
    QCOMPARE(view->typesPopUp()->currentData().toInt(), 2);
    // The sheet goes away later, from the event loop. It must be gone before the next openSheet,
    // whose findChild could otherwise return the old one.
    QTRY_VERIFY(!sheet);

    // OK: custom types with what was ticked.
    sheet = openSheet();
    QVERIFY(sheet);
    // Only the top row is ticked, yet public.mpeg-4 has to be among the selected identifiers.
    sheet->outlineView()->topLevelItem(1)->setCheckState(0, Qt::Checked);
    const QStringList ticked = sheet->selectedIdentifiers();
    QVERIFY(ticked.contains("public.mpeg-4"));
    sheet->ok();
    QCOMPARE(view->openTypes().types(), 7);
    // An unset list becomes an empty one here, which differs from the ticked types and fails the
    // comparison.
    QCOMPARE(view->openTypes().filteredTypes().value_or(QStringList()), ticked);
    QCOMPARE(view->typesPopUp()->currentData().toInt(), 7);
    QCOMPARE(view->persistentOptions().value("filteredTypes").toStringList(), ticked);
    QTRY_VERIFY(!sheet);
}
