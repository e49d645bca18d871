#include "tests/Tessellaray/Browser/TLBrowserWindowStateKeeperTest.h"

#include "Platform/Collections/IndexSet.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Browser/TLBrowserArrangement.h"
#include "Tessellaray/Source/Browser/TLBrowserDisplay.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserSorting.h"
#include "Tessellaray/Source/Browser/TLBrowserWindowStateKeeper.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLError.h"

#include <QRegularExpression>
#include <QTest>

using State = TLBrowserWindowState;

namespace {

// A browser in memory with the arrangement, display and state of a window that the test
// stands in for: no window at first, full screen when the test says.
struct Kept
{
    explicit Kept(const QStringList &paths)
    {
        QList<QVariantMap> records;
        for (const QString &path : paths)
            records.append({{QStringLiteral("path"), path}});
        document.insertFileItems(records, 0);
        QList<platform::KeyValueObject> content;
        for (const TLBrowserItemPtr &item : document.itemsSortedByIndex())
            content.append(item);
        arrangement.itemController()->setContent(content);
    }

    TLBrowserDocument document;
    TLBrowserArrangement arrangement{[this] { return document.undoManager(); }};
    platform::Window *shown = nullptr;
    bool inFullScreen = false;
    int fullScreenWishes = 0;
    TLBrowserDisplay display{arrangement, [this] { return shown; }};
    TLBrowserWindowStateKeeper keeper{arrangement, display,
                                      TLBrowserWindowStateKeeper::Window{[this] { return shown; },
                                                                         [this] { return inFullScreen; },
                                                                         [this] { ++fullScreenWishes; },
                                                                         [this] { return &document; }}};
};

const QStringList twoPaths{QStringLiteral("/x/Trips/a.jpg"), QStringLiteral("/y/b.jpg")};

} // namespace

void TLBrowserWindowStateKeeperTest::initTestCase()
{
    TLError::registerTexts();
    platform::UserDefaults::standard().registerDefaults(TLApplication::loadFactoryDefaults());
}

void TLBrowserWindowStateKeeperTest::stateCarriesTheGridFromWindowToWindow()
{
    Kept source(twoPaths);
    source.display.setDisplayMode(2);
    source.display.setThumbSize(192);
    source.display.setRestoreWindowStates(false);
    source.arrangement.setSortCriterion(7);
    source.arrangement.setSortAscending(false);
    source.arrangement.setSearchText(QStringLiteral("b"));
    platform::IndexSet recorded;
    recorded.addIndex(0);
    source.arrangement.itemController()->setSelectionIndexes(recorded);
    const QVariantMap state = source.keeper.state().toMap();
    QCOMPARE(state.value(State::searchTextKey).toString(), QStringLiteral("b"));
    // The search field's filter is the search text's: it is not kept twice.
    QVERIFY(!state.contains(State::filterKey));
    // No window: no frame.
    QVERIFY(!state.contains(State::topLeftKey));

    // Written and read as the file's attributes hold it; a search text wins over a filter.
    QVariantMap both = state;
    both.insert(State::filterKey, TLBrowserSorting::siblingsPredicate(QStringLiteral("x")).toString());
    Kept target(twoPaths);
    target.keeper.apply(State::fromMap(both));
    QCOMPARE(target.display.displayMode(), 2);
    QCOMPARE(target.display.thumbSize(), 192);
    QVERIFY(!target.display.restoreWindowStates());
    QCOMPARE(target.arrangement.sortCriterion(), 7);
    QCOMPARE(target.arrangement.sortAscending(), false);
    QCOMPARE(target.arrangement.searchText(), QStringLiteral("b"));
    QVERIFY(!target.arrangement.showingSearchResults());
    QCOMPARE(target.arrangement.arrangedItems().size(), 1);
    QCOMPARE(target.keeper.savedSelection(), state.value(State::selectionKey).toByteArray());
    QCOMPARE(target.fullScreenWishes, 0);
    // The selection waits for the items; then it is the one recorded.
    target.keeper.selectSavedSelection();
    QCOMPARE(target.arrangement.itemController()->selectionIndexes(), recorded);

    // A criterion the pop-up does not offer is left alone; a state without a selection drops
    // the one still waiting.
    target.keeper.apply(State::fromMap({{State::sortCriterionKey, qint64(8)}}));
    QCOMPARE(target.arrangement.sortCriterion(), 7);
    QVERIFY(target.keeper.savedSelection().isEmpty());

    // A protected browser keeps its search to itself.
    source.document.encryptWithPassword(QStringLiteral("secret"));
    QVERIFY(!source.keeper.stateKeptOutside().searchText);
    QVERIFY(source.keeper.state().searchText);
}

void TLBrowserWindowStateKeeperTest::storedFilterThatDoesNotParseIsDropped()
{
    Kept kept(twoPaths);
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("A stored browser filter is dropped")));
    kept.keeper.apply(State::fromMap({{State::filterKey, QStringLiteral("bookmark != NIL")}}));
    QVERIFY(!kept.arrangement.showingSearchResults());
    QCOMPARE(kept.arrangement.arrangedItems().size(), 2);

    kept.keeper.apply(
        State::fromMap({{State::filterKey, TLBrowserSorting::siblingsPredicate(QStringLiteral("TRIPS")).toString()}}));
    QVERIFY(kept.arrangement.showingSearchResults());
    QCOMPARE(kept.arrangement.arrangedItems().size(), 1);
    // Search results are recorded as the filter they are.
    QCOMPARE(kept.keeper.state().filter, std::optional(TLBrowserSorting::siblingsPredicate(QStringLiteral("TRIPS")).toString()));
}

void TLBrowserWindowStateKeeperTest::fullScreenRecordsTheFrameBeforeIt()
{
    Kept kept(twoPaths);
    platform::Window window;
    window.setFrame(platform::Rect(100, 200, 640, 480), false);
    kept.shown = &window;
    const platform::Rect before = window.frame();
    const platform::Size contentBefore = window.contentRectForFrameRect(before).size;
    QCOMPARE(kept.keeper.state().topLeft, std::optional(TopLeftOfRect(before)));

    kept.keeper.windowWillEnterFullScreen();
    kept.inFullScreen = true;
    window.setFrame(platform::Rect(0, 0, 1920, 1080), false);
    const State inFullScreen = kept.keeper.state();
    QVERIFY(inFullScreen.fullScreen);
    QCOMPARE(inFullScreen.topLeft, std::optional(TopLeftOfRect(before)));
    QCOMPARE(inFullScreen.contentSize, std::optional(contentBefore));

    // A state applied in full screen leaves the frame to the way back, and asks for full
    // screen as the state says.
    State other = inFullScreen;
    other.contentSize = platform::Size{300, 200};
    kept.keeper.apply(other);
    QCOMPARE(window.frame(), platform::Rect(0, 0, 1920, 1080));
    QCOMPARE(kept.fullScreenWishes, 1);
}
