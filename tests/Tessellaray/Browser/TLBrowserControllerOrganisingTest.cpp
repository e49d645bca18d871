#include "tests/Tessellaray/Browser/TLBrowserControllerOrganisingTest.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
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

QList<qint64> labels(TLBrowserController *controller)
{
    QList<qint64> values;
    for (const TLBrowserItemPtr &item : controller->arrangedItems())
        values.append(item->value(QStringLiteral("label")).toLongLong());
    return values;
}

QStringList keywordsOf(const TLBrowserItemPtr &item)
{
    return item->arrangedKeywords();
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

void TLBrowserControllerOrganisingTest::cleanup()
{
    closeAllDocuments();
    TLPreferences::setObject(QVariantList(), Keywords);
    TLKeywordList::shared()->reload();
}

void TLBrowserControllerOrganisingTest::labelToggleAndRating_data()
{
    QTest::addColumn<QList<qint64>>("before");
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QList<qint64>>("after");
    QTest::newRow("all have it: cleared") << QList<qint64>{2, 2, 2} << 2 << QList<qint64>{0, 0, 0};
    QTest::newRow("some have it: all get it") << QList<qint64>{2, 2, 5} << 2 << QList<qint64>{2, 2, 2};
    QTest::newRow("none has it") << QList<qint64>{0, 1, 5} << 7 << QList<qint64>{7, 7, 7};
}

void TLBrowserControllerOrganisingTest::labelToggleAndRating()
{
    QFETCH(QList<qint64>, before);
    QFETCH(int, chosen);
    QFETCH(QList<qint64>, after);
    TLBrowserController *controller =
        shownBrowserOf({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    const QList<TLBrowserItemPtr> items = controller->arrangedItems();
    for (int k = 0; k < items.size(); ++k) {
        items.at(k)->setValue(QStringLiteral("label"), before.at(k));
        items.at(k)->setValue(QStringLiteral("rating"), qint64(3));
    }
    endEvent();
    selectAll(controller);
    platform::MenuItem label(QString(), QStringLiteral("setFileLabel:"));
    label.setTag(chosen);
    QVERIFY(controller->performAction(QStringLiteral("setFileLabel:"), &label));
    QCOMPARE(labels(controller), after);
    QCOMPARE(undoOf(controller)->undoActionName(), QStringLiteral("Set Label"));
    // The menu shows the result checked.
    controller->validateMenuItem(&label);
    QCOMPARE(label.state(),
             after.first() == chosen ? platform::MenuItem::State::On : platform::MenuItem::State::Off);

    // Ratings are set, never toggled: the same rating changes nothing and leaves no step.
    endEvent();
    platform::MenuItem rating(QString(), QStringLiteral("setFileRating:"));
    rating.setTag(3);
    controller->performAction(QStringLiteral("setFileRating:"), &rating);
    for (const TLBrowserItemPtr &item : items)
        QCOMPARE(item->rating(), qint8(3));
    QCOMPARE(undoOf(controller)->undoActionName(), QStringLiteral("Set Label"));
}

void TLBrowserControllerOrganisingTest::mixedEditsUndoAndRedoAsOneStep()
{
    TLBrowserController *controller =
        shownBrowserOf({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.mov")});
    const QList<TLBrowserItemPtr> items = controller->arrangedItems();
    items.at(0)->setValue(QStringLiteral("label"), qint64(1));
    items.at(1)->setValue(QStringLiteral("label"), qint64(4));
    items.at(0)->setValue(QStringLiteral("notes"), QStringLiteral("first"));
    endEvent();
    undoOf(controller)->removeAllActions();
    selectAll(controller);

    struct Edit
    {
        const char *name;
        std::function<void()> perform;
        std::function<QVariantList()> values;
    };
    const auto each = [&items](const QString &key) {
        QVariantList values;
        for (const TLBrowserItemPtr &item : items)
            values.append(key == QLatin1String("keywords") ? QVariant(item->arrangedKeywords())
                                                           : item->value(key));
        return values;
    };
    const Edit edits[] = {
        {"Set Label",
         [controller] {
             platform::MenuItem item;
             item.setTag(6);
             controller->setFileLabel(&item);
         },
         [&each] { return each(QStringLiteral("label")); }},
        {"Set Rating",
         [controller] {
             platform::MenuItem item;
             item.setTag(5);
             controller->setFileRating(&item);
         },
         [&each] { return each(QStringLiteral("rating")); }},
        {"Set Keywords",
         [controller] {
             controller->assignKeywords({QStringLiteral("sea"), QStringLiteral("sky")});
         },
         [&each] { return each(QStringLiteral("keywords")); }},
        {"Set Notes", [controller, &items] { controller->setNotes(QStringLiteral("same"), items); },
         [&each] { return each(QStringLiteral("notes")); }},
        {"Transform Items", [controller] { controller->transformSelection(TLWindowState::RotateRight); },
         [&each] { return each(QStringLiteral("windowState")); }},
    };
    for (const Edit &edit : edits) {
        const QVariantList before = edit.values();
        edit.perform();
        endEvent();
        const QVariantList after = edit.values();
        QVERIFY2(after != before, edit.name);
        QCOMPARE(undoOf(controller)->undoActionName(), QString::fromLatin1(edit.name));
        // One undo brings every item back, one redo changes them all again.
        undoOf(controller)->undo();
        QVERIFY2(edit.values() == before, edit.name);
        undoOf(controller)->redo();
        QVERIFY2(edit.values() == after, edit.name);
    }
}

void TLBrowserControllerOrganisingTest::keywordToggleAndSharedList()
{
    TLBrowserController *controller =
        shownBrowserOf({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    const QList<TLBrowserItemPtr> items = controller->arrangedItems();
    int posted = 0;
    QObject observer;
    platform::NotificationCenter::defaultCenter()->addObserver(
        &observer, TLKeywordsChanged, controller, [&posted](const platform::Notification &) { ++posted; });

    // Two of three have it: all three get it, and the shared list and the store learn it.
    controller->itemController()->setSelectionIndexes(platform::IndexSet(0));
    controller->assignKeywords({QStringLiteral("Sea")});
    controller->itemController()->setSelectionIndexes(platform::IndexSet(1));
    controller->assignKeywords({QStringLiteral("Sea")});
    QCOMPARE(TLKeywordList::shared()->keywords(), QStringList{QStringLiteral("Sea")});
    QVERIFY(controller->browserDocument()->keywordObjectForKeyword(QStringLiteral("Sea"), false));
    selectAll(controller);
    quint32 count = 0;
    QCOMPARE(controller->selectionKeywordsAndCount(&count).countForObject(QStringLiteral("Sea")), 2u);
    QCOMPARE(count, 3u);
    controller->applyKeyword(QStringLiteral("Sea"));
    for (const TLBrowserItemPtr &item : items)
        QCOMPARE(keywordsOf(item), QStringList{QStringLiteral("Sea")});
    // All three have it: it goes from all three; "sea" in other letters is another keyword.
    controller->applyKeyword(QStringLiteral("sea"));
    controller->applyKeyword(QStringLiteral("Sea"));
    for (const TLBrowserItemPtr &item : items)
        QCOMPARE(keywordsOf(item), QStringList{QStringLiteral("sea")});
    QCOMPARE(TLKeywordList::shared()->keywords(),
             (QStringList{QStringLiteral("Sea"), QStringLiteral("sea")}));
    QCOMPARE(controller->usedKeywords(), QSet<QString>{QStringLiteral("sea")});
    QCOMPARE(posted, 5);
    platform::NotificationCenter::defaultCenter()->removeObserver(&observer);
}

void TLBrowserControllerOrganisingTest::removedKeywordLeavesEveryItem()
{
    TLBrowserController *controller = shownBrowserOf({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    selectAll(controller);
    controller->assignKeywords({QStringLiteral("gone"), QStringLiteral("kept")});
    // Only the first item is selected now; the removal reaches the other one too.
    controller->itemController()->setSelectionIndexes(platform::IndexSet(0));
    controller->unassignRemovedKeyword(QStringLiteral("gone"));
    for (const TLBrowserItemPtr &item : controller->items())
        QCOMPARE(keywordsOf(item), QStringList{QStringLiteral("kept")});
    // Removing a keyword no item has leaves no undo step and creates nothing.
    endEvent();
    const QString name = undoOf(controller)->undoActionName();
    controller->unassignKeywords({QStringLiteral("never")});
    QVERIFY(!controller->browserDocument()->keywordObjectForKeyword(QStringLiteral("never"), false));
    QCOMPARE(undoOf(controller)->undoActionName(), name);
}

void TLBrowserControllerOrganisingTest::notesOfTheSelection()
{
    // What the sheet is opened with: the notes all selected items share, "" for none at all.
    struct Proposal
    {
        QVariant first, second;
        QString proposed;
    };
    const Proposal proposals[] = {
        {QStringLiteral("dune"), QStringLiteral("dune"), QStringLiteral("dune")},
        {QVariant(), QVariant(), QStringLiteral("")},
        {QStringLiteral("dune"), QVariant(), QString()},
        {QStringLiteral("dune"), QStringLiteral("sea"), QString()},
    };
    class SheetSpy : public tl::test::BrowserServiceRecorder
    {
    public:
        void runBrowserItemInfoSheet(platform::WindowController *, const QString &notes) override
        {
            asked.append(notes);
        }
        QStringList asked;
    } spy;
    std::optional<TLService<TLBrowserService>::Replacement> installed(std::in_place, &spy);
    TLBrowserController *controller = shownBrowserOf({QStringLiteral("a.jpg"), QStringLiteral("b.jpg")});
    const QList<TLBrowserItemPtr> items = controller->arrangedItems();
    selectAll(controller);
    for (const Proposal &proposal : proposals) {
        items.at(0)->setValue(QStringLiteral("notes"), proposal.first);
        items.at(1)->setValue(QStringLiteral("notes"), proposal.second);
        controller->performAction(QStringLiteral("setSelectionNotes:"), nullptr);
        QCOMPARE(spy.asked.last().isNull(), proposal.proposed.isNull());
        QCOMPARE(spy.asked.last(), proposal.proposed);
    }
    installed.reset();

    // The empty text is a change for an item without notes; no notes are not.
    items.at(0)->setValue(QStringLiteral("notes"), QVariant());
    items.at(1)->setValue(QStringLiteral("notes"), QStringLiteral("sea"));
    endEvent();
    const QString before = undoOf(controller)->undoActionName();
    controller->setNotes(QString(), {items.at(0)});
    QCOMPARE(undoOf(controller)->undoActionName(), before);
    controller->setNotes(QStringLiteral(""), items);
    QVERIFY(items.at(0)->value(QStringLiteral("notes")).isValid());
    QCOMPARE(items.at(0)->notes(), QStringLiteral(""));
    QCOMPARE(items.at(1)->notes(), QStringLiteral(""));
    QCOMPARE(undoOf(controller)->undoActionName(), QStringLiteral("Set Notes"));
}

void TLBrowserControllerOrganisingTest::presetsAndTransforms()
{
    TLBrowserController *controller = shownBrowserOf({QStringLiteral("a.jpg"), QStringLiteral("m.mov")});
    const TLBrowserItemPtr picture = controller->arrangedItems().at(0);
    const TLBrowserItemPtr movie = controller->arrangedItems().at(1);
    QCOMPARE(picture->supertype(), QStringLiteral("Image"));
    const QVariantMap movieState{{QStringLiteral("volu"), 0.5}};
    movie->setValue(QStringLiteral("windowState"), movieState);
    selectAll(controller);
    QVERIFY(controller->canSetSelectionFilter());

    auto filter = std::make_shared<TLImageFilter>();
    filter->setValue(1.5, QStringLiteral("CIColorControls"), QStringLiteral("inputSaturation"));
    QVERIFY(!filter->serializedData().isEmpty());
    // Through the adjustments panel's interface.
    TLSelectionFiltering *filtering = controller;
    filtering->setSelectionFilter(filter);
    QCOMPARE(picture->windowState().value(TLWindowStateFilterKey).toByteArray(), filter->serializedData());
    QCOMPARE(movie->windowState(), movieState);
    QCOMPARE(undoOf(controller)->undoActionName(), QStringLiteral("Apply Preset"));
    // Taking it away again leaves the picture with no state at all.
    filtering->setSelectionFilter(nullptr);
    QVERIFY(!picture->hasRestorableState());
    QCOMPARE(movie->windowState(), movieState);

    endEvent();
    controller->performAction(QStringLiteral("rotateRight:"), nullptr);
    QVERIFY(TLWindowState::transformForWindowState(picture->windowState()).sideways());
    QCOMPARE(undoOf(controller)->undoActionName(), QStringLiteral("Transform Items"));
    endEvent();
    undoOf(controller)->undo();
    QVERIFY(!picture->hasRestorableState());
    QCOMPARE(movie->windowState(), movieState);
}

void TLBrowserControllerOrganisingTest::shuffleUndoesWithItsSortCriterion()
{
    QStringList names;
    for (int k = 0; k < 12; ++k)
        names.append(QStringLiteral("%1.jpg").arg(k, 2, 10, QLatin1Char('0')));
    TLBrowserController *controller = shownBrowserOf(names);
    controller->setSortCriterion(1);
    const auto indexes = [controller] {
        QList<qint32> list;
        for (const TLBrowserItemPtr &item : controller->items())
            list.append(item->index());
        return list;
    };
    const QList<qint32> before = indexes();
    endEvent();
    controller->shuffleItems(nullptr);
    QCOMPARE(controller->sortCriterion(), -1);
    endEvent();
    // 12 items stay in order after a shuffle once in 479,001,600 runs.
    QVERIFY(indexes() != before);
    undoOf(controller)->undo();
    QCOMPARE(indexes(), before);
    QCOMPARE(controller->sortCriterion(), 1);
    undoOf(controller)->redo();
    QVERIFY(indexes() != before);
    QCOMPARE(controller->sortCriterion(), -1);
}

void TLBrowserControllerOrganisingTest::keywordsMenuShowsTheSelection()
{
    TLBrowserController *controller =
        shownBrowserOf({QStringLiteral("a.jpg"), QStringLiteral("b.jpg"), QStringLiteral("c.jpg")});
    QCOMPARE(TLBrowserController::mainBrowserController(), controller);
    const QString longKeyword(10000, QLatin1Char('k'));
    controller->itemController()->setSelectionIndexes(platform::IndexSet(0));
    controller->assignKeywords({QStringLiteral("sea"), longKeyword});
    controller->itemController()->setSelectionIndexes(platform::IndexSet(1));
    controller->assignKeywords({QStringLiteral("sea")});
    TLKeywordList::shared()->addKeywords({QStringLiteral("sky")});
    selectAll(controller);

    platform::Menu menu;
    menu.addItem(
        new platform::MenuItem(QStringLiteral("Show Keywords Panel"), QStringLiteral("showKeywordsPanel:")));
    menu.addItem(new platform::MenuItem(QStringLiteral("stale"), QStringLiteral("applyKeywordToSelection:")));
    controller->keywordsMenuDelegate()->menuNeedsUpdate(&menu);
    QCOMPARE(menu.numberOfItems(), 5);
    QVERIFY(menu.itemAtIndex(1)->isSeparator());
    QCOMPARE(menu.itemAtIndex(0)->target(), controller->keywordsMenuDelegate());
    const platform::MenuItem *sea = menu.itemAtIndex(2);
    QCOMPARE(sea->title(), QStringLiteral("sea"));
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

void TLBrowserControllerOrganisingTest::thousandsOfSelectedItems()
{
    QStringList names;
    for (int k = 0; k < 3000; ++k)
        names.append(QStringLiteral("%1.jpg").arg(k));
    TLBrowserController *controller = shownBrowserOf(names);
    endEvent();
    undoOf(controller)->removeAllActions();
    selectAll(controller);
    controller->assignKeywords({QStringLiteral("one, two\nthree")});
    platform::MenuItem label;
    label.setTag(3);
    controller->setFileLabel(&label);
    endEvent();
    // Both edits came in one event: one step takes both back for all 3000 items.
    QVERIFY(undoOf(controller)->canUndo());
    undoOf(controller)->undo();
    QVERIFY(!undoOf(controller)->canUndo());
    QCOMPARE(controller->usedKeywords(), QSet<QString>());
    QCOMPARE(labels(controller), QList<qint64>(3000, 0));
}
