/*
 * Runs a browser controller's organising commands (labels, ratings, notes, transforms, presets,
 * shuffling and keywords) and compares the items, menu states and undo names that result. Tests
 * open a browser from file names, and most then select items through the item controller before
 * they call performAction() or the organiser. Calls to endEvent() separate edits, so that undo
 * takes back one command and not the setup before it. Documents and the shared keyword list
 * outlive a test function, so cleanup() resets both.
 */
#include "tests/Tessellaray/Browser/TLBrowserControllerOrganisingTest.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserOrganiser.h"
#include "Tessellaray/Source/Browser/TLBrowserSorting.h"
#include "Tessellaray/Source/Browser/TLKeywordList.h"
#include "Tessellaray/Source/Browser/TLKeywordsMenuDelegate.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"
#include "tests/Tessellaray/Browser/BrowserFixture.h"
#include "tests/Tessellaray/Core/ServiceDoubles.h"

#include <QTest>

#include <optional>

namespace {

// The range counts arranged positions, not items: with three items shown it covers 0, 1 and 2.
void selectAll(TLBrowserController *controller)
{
    platform::IndexSet all;
    all.addIndexesInRange(0, quint64(controller->arrangedItems().size()));
    controller->itemController()->setSelectionIndexes(all);
}

platform::UndoManager *undoOf(TLBrowserController *controller)
{
    return controller->document()->undoManager();
}

// Collects the values in arranged order, so a test can compare them by position. toLongLong()
// gives 0 for a value that is no number, which is also what a removed label reads as.
QList<qint64> labels(TLBrowserController *controller)
{
    QList<qint64> values;
    for (const TLBrowserItemPtr &item : controller->arrangedItems())
        values.append(item->value(QStringLiteral("label")).toLongLong());
    return values;
}

// Returns to the event loop, so that the edits of one call close their undo group.
void endEvent()
{
    QCoreApplication::processEvents();
}

} // namespace

void TLBrowserControllerOrganisingTest::initTestCase()
{
    TLError::registerTexts();
    registerBrowserDocumentClass();
    platform::UserDefaults::standard().registerDefaults(TLApplication::loadFactoryDefaults());
}

// Qt Test calls this after every test function, failed ones included. The keywords preference is
// emptied before reload(), so that the shared list takes up the empty setting; in the other order
// a keyword such as "sky" could reach the next test.
void TLBrowserControllerOrganisingTest::cleanup()
{
    closeAllDocuments();
    TLPreferences::setObject(QVariantList(), Keywords);
    TLKeywordList::shared()->reload();
}

void TLBrowserControllerOrganisingTest::labelAndRatingFromTheMenus()
{
    TLBrowserController *controller =
        shownBrowserOf({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    const QList<TLBrowserItemPtr> items = controller->arrangedItems();
    // Only the first item gets label 2, so the command below meets a mixed selection.
    items.at(0)->setValue(QStringLiteral("label"), qint64(2));
    // Closes the undo group of this edit, which keeps it apart from the command's own step.
    endEvent();
    selectAll(controller);
    platform::MenuItem label(QString(), QStringLiteral("setFileLabel:"));
    label.setTag(2);
    // Some have it: all get it, and the menu shows it checked; again, and it goes.
    const std::pair<QList<qint64>, platform::MenuItem::State> steps[] = {
        {{2, 2, 2}, platform::MenuItem::State::On},
        {{0, 0, 0}, platform::MenuItem::State::Off},
    };
    // The rows depend on each other: the second starts from the 2, 2, 2 that the first leaves
    // behind, so the same command now clears the label. The item's state is current only after
    // validateMenuItem(), so that call comes before the comparison.
    for (const auto &[after, state] : steps) {
        QVERIFY(controller->performAction(QStringLiteral("setFileLabel:"), &label));
        QCOMPARE(labels(controller), after);
        controller->validateMenuItem(&label);
        QCOMPARE(label.state(), state);
        endEvent();
    }
    QCOMPARE(undoOf(controller)->undoActionName(), QStringLiteral("Set Label"));

    platform::MenuItem rating(QString(), QStringLiteral("setFileRating:"));
    // The tag carries the rating to set, as it carried the label number above.
    rating.setTag(4);
    QVERIFY(controller->performAction(QStringLiteral("setFileRating:"), &rating));
    for (const TLBrowserItemPtr &item : items)
        QCOMPARE(item->rating(), qint8(4));
    controller->validateMenuItem(&rating);
    QCOMPARE(rating.state(), platform::MenuItem::State::On);
    QCOMPARE(undoOf(controller)->undoActionName(), QStringLiteral("Set Rating"));
}

void TLBrowserControllerOrganisingTest::notesSheetOpensWithTheSharedNotes()
{
    // Records the notes text it is handed and opens no sheet, so the test can see both whether the
    // sheet was asked for and with what.
    class SheetSpy : public tl::test::BrowserServiceRecorder
    {
    public:
        void runBrowserItemInfoSheet(platform::WindowController *, const QString &notes) override
        {
            asked.append(notes);
        }
        QStringList asked;
    } spy;
    // Declared after spy, so it is destroyed first and the replacement ends while the object it
    // points to still exists.
    std::optional<TLService<TLBrowserService>::Replacement> installed(std::in_place, &spy);
    TLBrowserController *controller = shownBrowserOf({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    const QList<TLBrowserItemPtr> items = controller->arrangedItems();
    items.at(0)->setValue(QStringLiteral("notes"), QStringLiteral("dune"));
    items.at(1)->setValue(QStringLiteral("notes"), QStringLiteral("dune"));
    // Without a selection there is nothing to write notes for.
    controller->performAction(QStringLiteral("setSelectionNotes:"), nullptr);
    QVERIFY(spy.asked.isEmpty());
    selectAll(controller);
    controller->performAction(QStringLiteral("setSelectionNotes:"), nullptr);
    // A single entry shows two things: the call without a selection asked for nothing, and two
    // items with equal notes lead to one request with their common text.
    QCOMPARE(spy.asked, QStringList{QStringLiteral("dune")});
}

void TLBrowserControllerOrganisingTest::transformsAndPresetsFromTheirCommands()
{
    TLBrowserController *controller = shownBrowserOf({QStringLiteral("a.jpg")});
    const TLBrowserItemPtr picture = controller->arrangedItems().at(0);
    selectAll(controller);
    const std::pair<const char *, qint32> commands[] = {
        {"rotateRight:", TLWindowState::RotateRight},
        {"rotateLeft:", TLWindowState::RotateLeft},
        {"flipHorizontal:", TLWindowState::FlipLeftToRight},
        {"flipVertical:", TLWindowState::FlipTopToBottom},
    };
    for (const auto &[action, code] : commands) {
        QVERIFY2(controller->performAction(QString::fromLatin1(action), nullptr), action);
        // The expected state is computed from an empty map, so each round needs an untransformed
        // picture. removeTransformations: at the end of the round provides it; without that,
        // rotateLeft: would start from the state rotateRight: left.
        QCOMPARE(picture->windowState(), TLWindowState::windowStateByApplyingTransform(code, QVariantMap()));
        QCOMPARE(undoOf(controller)->undoActionName(), QStringLiteral("Transform Items"));
        QVERIFY(controller->performAction(QStringLiteral("removeTransformations:"), nullptr));
        QVERIFY(!picture->hasRestorableState());
        endEvent();
    }

    // Through the adjustments panel's interface.
    QVERIFY(controller->canSetSelectionFilter());
    auto filter = std::make_shared<TLImageFilter>();
    filter->setValue(1.5, QStringLiteral("CIColorControls"), QStringLiteral("inputSaturation"));
    // Calls through the base interface, so the test covers the override that the panel reaches and
    // not a method of the controller's own.
    TLSelectionFiltering *filtering = controller;
    filtering->setSelectionFilter(filter);
    QCOMPARE(picture->windowState().value(TLWindowStateFilterKey).toByteArray(), filter->serializedData());
    QCOMPARE(undoOf(controller)->undoActionName(), QStringLiteral("Apply Preset"));
}

void TLBrowserControllerOrganisingTest::shuffleUndoesWithItsSortCriterion()
{
    QStringList names;
    // Two digits with a leading zero, from 00.jpg to 11.jpg, make name order equal to numeric
    // order; without the zero, 10.jpg would sort before 2.jpg.
    for (int k = 0; k < 12; ++k)
        names.append(QStringLiteral("%1.jpg").arg(k, 2, 10, QLatin1Char('0')));
    TLBrowserController *controller = shownBrowserOf(names);
    controller->arrangement()->setSortCriterion(1);
    // Reads items() and not arrangedItems(), so it sees the stored order rather than the sorted
    // view.
    const auto indexes = [controller] {
        QList<qint32> list;
        for (const TLBrowserItemPtr &item : controller->items())
            list.append(item->index());
        return list;
    };
    const QList<qint32> before = indexes();
    // Ends the group that holds the sort change. Otherwise the undo below could take back that
    // change too, and the criterion would not return to 1.
    endEvent();
    controller->shuffleItems(nullptr);
    QCOMPARE(controller->arrangement()->sortCriterion(), -1);
    endEvent();
    // 12 items stay in order after a shuffle once in 479,001,600 runs.
    QVERIFY(indexes() != before);
    // One undo must restore both the order and criterion 1, and one redo must bring back both the
    // shuffled order and -1.
    undoOf(controller)->undo();
    QCOMPARE(indexes(), before);
    QCOMPARE(controller->arrangement()->sortCriterion(), 1);
    undoOf(controller)->redo();
    QVERIFY(indexes() != before);
    QCOMPARE(controller->arrangement()->sortCriterion(), -1);
}

void TLBrowserControllerOrganisingTest::keywordsMenuShowsTheSelection()
{
    TLBrowserController *controller =
        shownBrowserOf({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    QCOMPARE(TLBrowserController::mainBrowserController(), controller);
    // The keywords panel and the other windows hear of every keyword edit from this window.
    int posted = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter()->addObserver(
        &observer, TLKeywordsChanged, controller, [&posted](const platform::Notification &) { ++posted; });
    const QString longKeyword(10000, QLatin1Char('k'));
    // Sets up three cases for three items: "sea" on two of them, the long keyword on one, and
    // "sky", added to the shared list below, on none.
    controller->itemController()->setSelectionIndexes(platform::IndexSet(0));
    controller->organiser()->assignKeywords({QStringLiteral("sea"), longKeyword});
    controller->itemController()->setSelectionIndexes(platform::IndexSet(1));
    controller->organiser()->assignKeywords({QStringLiteral("sea")});
    QCOMPARE(posted, 2);
    // The callback refers to the local counter, so it is removed as soon as the count has been
    // checked.
    platform::NotificationCenter::defaultCenter()->removeObserver(&observer);
    TLKeywordList::shared()->addKeywords({QStringLiteral("sky")});
    selectAll(controller);

    platform::Menu menu;
    menu.addItem(
        new platform::MenuItem(QStringLiteral("Show Keywords Panel"), QStringLiteral("showKeywordsPanel:")));
    // This leftover entry must go when the menu is updated. Five items remain: the panel command,
    // a separator, "sea", the shortened keyword and "sky".
    menu.addItem(new platform::MenuItem(QStringLiteral("stale"), QStringLiteral("applyKeywordToSelection:")));
    controller->keywordsMenuDelegate()->menuNeedsUpdate(&menu);
    QCOMPARE(menu.numberOfItems(), 5);
    QVERIFY(menu.itemAtIndex(1)->isSeparator());
    QCOMPARE(menu.itemAtIndex(0)->target(), controller->keywordsMenuDelegate());
    const platform::MenuItem *sea = menu.itemAtIndex(2);
    QCOMPARE(sea->title(), QStringLiteral("sea"));
    // Two of the three selected items have "sea", hence Mixed; none has "sky", hence Off further
    // down.
    QCOMPARE(sea->state(), platform::MenuItem::State::Mixed);
    QCOMPARE(sea->target(), controller);
    const platform::MenuItem *shown = menu.itemAtIndex(3);
    QVERIFY(shown->title().size() <= TLKeywordsMenuDelegate::MaximumTitleLength);
    QCOMPARE(menu.itemAtIndex(4)->state(), platform::MenuItem::State::Off);

    // Choosing the shortened item gives the whole keyword to every selected item.
    controller->performAction(QStringLiteral("applyKeywordToSelection:"), menu.itemAtIndex(3));
    for (const TLBrowserItemPtr &item : controller->items())
        QVERIFY(item->arrangedKeywords().contains(longKeyword));
}
