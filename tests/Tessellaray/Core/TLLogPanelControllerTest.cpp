/*
 * Checks the log panel: how messages become entries, when older ones stop counting as new, and
 * when the window shows. Entries are listed newest first, and a message added inside a group is
 * held back until the outermost group ends. Showing for a new entry is put off to the event loop,
 * so tests process events between adding and looking. Time comes from a fake clock that init sets
 * up and a test can advance. One test works on the shared panel, which the menu item opens, and
 * has to empty it before and after.
 */
#include "tests/Tessellaray/Core/TLLogPanelControllerTest.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLToolPanel.h"
#include "tests/Tessellaray/Core/FakeClock.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <memory>

namespace {

// Replaced for each test, so time starts at 50000 again whatever an earlier test added.
std::unique_ptr<FakeClock> g_clock;

QStringList messages(const TLLogPanelController &log)
{
    // Keeps the order of entries(), newest first, so whole lists can be compared.
    QStringList result;
    for (const QVariantMap &entry : log.entries())
        result << entry.value(QStringLiteral("message")).toString();
    return result;
}

QList<bool> newFlags(const TLLogPanelController &log)
{
    QList<bool> result;
    // An entry without the key would read as false, the same as a demoted one.
    for (const QVariantMap &entry : log.entries())
        result << entry.value(QStringLiteral("new")).toBool();
    return result;
}

} // namespace

void TLLogPanelControllerTest::init()
{
    g_clock = std::make_unique<FakeClock>(50000.0);
    // A saved frame would win over the default placement, which firstShowingPlacesTopRight needs
    // to see.
    platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("Window Frame LogPanel"));
}

void TLLogPanelControllerTest::cleanup()
{
    // Runs after a failed check too, so the clock and the fake screens do not reach the next test.
    g_clock.reset();
    platform::Screen::clearFakeScreens();
}

void TLLogPanelControllerTest::entryShape()
{
    TLLogPanelController log;
    // An empty message is dropped even though it asks for display, and leaves no entry time
    // behind.
    log.addEntry(QString(), true);
    QVERIFY(!log.hasEntries());
    QVERIFY(!log.lastEntryTime());

    log.addEntry(QStringLiteral("Cannot open \"a.jpg\"."), false);
    QCOMPARE(log.countOfEntries(), 1);
    const QVariantMap entry = log.entries().constFirst();
    QCOMPARE(entry.value(QStringLiteral("message")).toString(), QStringLiteral("Cannot open \"a.jpg\"."));
    const QStringList tooltip = entry.value(QStringLiteral("tooltip")).toString().split(u'\n');
    QCOMPARE(tooltip.size(), 2);
    QVERIFY(!tooltip.at(0).isEmpty());
    QCOMPARE(tooltip.at(1), QStringLiteral("Cannot open \"a.jpg\"."));
    QCOMPARE(entry.value(QStringLiteral("new")).toBool(), true);
    // The request to display is not kept in the entry.
    QVERIFY(!entry.contains(QStringLiteral("display")));
    QCOMPARE(log.lastEntryTime(), std::optional<double>(g_clock->now()));
    QCOMPARE(log.tableView()->model()->data(log.tableView()->model()->index(0, 0), Qt::ToolTipRole).toString(),
             entry.value(QStringLiteral("tooltip")).toString());
}

void TLLogPanelControllerTest::demotionAfterQuietInterval_data()
{
    QTest::addColumn<double>("interval");
    QTest::addColumn<bool>("firstStaysNew");
    // An entry still counts as new when the next one comes 20 seconds later, and no longer at 21.
    QTest::newRow("20 seconds") << 20.0 << true;
    QTest::newRow("21 seconds") << 21.0 << false;
}

void TLLogPanelControllerTest::demotionAfterQuietInterval()
{
    QFETCH(double, interval);
    QFETCH(bool, firstStaysNew);

    TLLogPanelController log;
    log.addEntry(QStringLiteral("first"), false);
    g_clock->advance(interval);
    log.addEntry(QStringLiteral("second"), false);
    QCOMPARE(messages(log), QStringList({QStringLiteral("second"), QStringLiteral("first")}));
    QCOMPARE(newFlags(log), QList<bool>({true, firstStaysNew}));
}

void TLLogPanelControllerTest::groupIsListedNewestFirstAboveDemotedEntries()
{
    TLLogPanelController log;
    log.addEntry(QStringLiteral("older"), false);
    log.beginMessageGrouping();
    // An open group without entries is an empty list, while no group at all gives an empty
    // optional, as checked after the end.
    QCOMPARE(log.groupEntries(), std::optional<QList<QVariantMap>>(QList<QVariantMap>()));
    for (const char *message : {"A", "B", "C"})
        log.addEntry(QString::fromLatin1(message), false);
    // Nothing shows before the group ends.
    QCOMPARE(messages(log), QStringList({QStringLiteral("older")}));
    QCOMPARE(log.groupEntries()->size(), 3);

    log.endMessageGrouping();
    QCOMPARE(messages(log), QStringList({QStringLiteral("C"), QStringLiteral("B"), QStringLiteral("A"),
                                         QStringLiteral("older")}));
    // The clock has not been advanced since "older", so its demotion comes from the group and not
    // from a quiet interval.
    QCOMPARE(newFlags(log), QList<bool>({true, true, true, false}));
    QVERIFY(!log.groupEntries());
    QCOMPARE(log.groupLevel(), 0);
}

void TLLogPanelControllerTest::groupShowsPanelOnlyWhenAsked_data()
{
    QTest::addColumn<QList<bool>>("displays");
    QTest::addColumn<bool>("shown");
    QTest::newRow("none asks") << QList<bool>({false, false}) << false;
    QTest::newRow("one asks") << QList<bool>({false, true, false}) << true;
}

void TLLogPanelControllerTest::groupShowsPanelOnlyWhenAsked()
{
    QFETCH(QList<bool>, displays);
    QFETCH(bool, shown);

    TLLogPanelController log;
    log.beginMessageGrouping();
    for (bool display : displays)
        log.addEntry(QStringLiteral("message"), display);
    // With the group still open, events may run and the panel stays hidden even if an entry asked
    // for it.
    QCoreApplication::processEvents();
    QVERIFY(!log.window()->isVisible());
    log.endMessageGrouping();
    // Shown after the current event, not during the call.
    QVERIFY(!log.window()->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(log.window()->isVisible(), shown);
    log.window()->close();
}

void TLLogPanelControllerTest::nestedGroupsPublishAtOutermostEnd()
{
    TLLogPanelController log;
    log.addEntry(QStringLiteral("older"), false);

    // An empty group demotes nothing.
    log.beginMessageGrouping();
    log.endMessageGrouping();
    QCOMPARE(newFlags(log), QList<bool>({true}));

    log.beginMessageGrouping();
    log.addEntry(QStringLiteral("outer"), false);
    log.beginMessageGrouping();
    log.addEntry(QStringLiteral("inner"), false);
    log.endMessageGrouping();
    // The inner end lowers the level from 2 to 1 and publishes nothing; "older" is still the one
    // entry listed.
    QCOMPARE(log.groupLevel(), 1);
    QCOMPARE(log.countOfEntries(), 1);
    log.endMessageGrouping();
    QCOMPARE(messages(log), QStringList({QStringLiteral("inner"), QStringLiteral("outer"), QStringLiteral("older")}));
    QCOMPARE(newFlags(log), QList<bool>({true, true, false}));
}

void TLLogPanelControllerTest::unmatchedEndKeepsLaterGroupsWorking()
{
    TLLogPanelController log;
    // Has to come before the call it covers; the test also fails if the warning does not arrive.
    QTest::ignoreMessage(QtWarningMsg, "endMessageGrouping: no group to end");
    log.endMessageGrouping();
    // The level stops at 0. At -1 the next begin would merely bring it back to 0, as if no group
    // were open.
    QCOMPARE(log.groupLevel(), 0);

    log.beginMessageGrouping();
    log.addEntry(QStringLiteral("grouped"), false);
    QCOMPARE(log.countOfEntries(), 0);
    log.endMessageGrouping();
    QCOMPARE(messages(log), QStringList({QStringLiteral("grouped")}));

    // Ungrouped entries go straight in again.
    log.addEntry(QStringLiteral("single"), false);
    QCOMPARE(log.countOfEntries(), 2);
}

void TLLogPanelControllerTest::closingDemotesEverything()
{
    TLLogPanelController log;
    log.addEntry(QStringLiteral("one"), true);
    log.addEntry(QStringLiteral("two"), false);
    QCoreApplication::processEvents();
    QVERIFY(log.window()->isVisible());
    log.window()->performClose(nullptr);
    QVERIFY(!log.window()->isVisible());
    QCoreApplication::processEvents();
    QCOMPARE(newFlags(log), QList<bool>({false, false}));

    log.showWindow();
    // Opening the panel again does not turn old entries new.
    QCOMPARE(newFlags(log), QList<bool>({false, false}));
    log.window()->close();
}

void TLLogPanelControllerTest::windowMenuShowsTheClosedPanelAgain()
{
    TLLogPanelController *log = TLLogPanelController::sharedInstance();
    // The shared panel outlives this test and may hold entries from earlier ones, which the
    // message comparison below would not accept.
    log->clear();
    log->addEntry(QStringLiteral("The file could not be opened."), true);
    QTRY_VERIFY(log->window()->isVisible());
    log->window()->performClose(nullptr);
    QVERIFY(!log->window()->isVisible());

    platform::MenuItem *item = TLMenu::itemInMenu(TLApplication::sharedApplication()->mainMenu(), TLAction::showLogPanel, 0);
    QVERIFY(item);
    QCOMPARE(item->parentMenu()->title(), QStringLiteral("Window"));
    // Updated first, so that the item's enabled state is read for the panel as it is now, closed
    // and with one entry.
    item->parentMenu()->update();
    QVERIFY(item->isEnabled());
    item->trigger();
    QVERIFY(log->window()->isVisible());
    QCOMPARE(messages(*log), QStringList{QStringLiteral("The file could not be opened.")});
    log->clear();
    TLLogPanelController::hide();
}

void TLLogPanelControllerTest::copyTakesSelectedTooltips()
{
    TLLogPanelController log;
    log.addEntry(QStringLiteral("first"), false);
    log.addEntry(QStringLiteral("second"), false);
    log.addEntry(QStringLiteral("third"), false);
    QGuiApplication::clipboard()->setText(QStringLiteral("untouched"));

    log.copy();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("untouched"));

    QItemSelectionModel *selection = log.tableView()->selectionModel();
    QAbstractItemModel *model = log.tableView()->model();
    // Rows run newest first, so row 2 is "first" and row 0 is "third"; "second" in row 1 stays
    // unselected.
    selection->select(model->index(2, 0), QItemSelectionModel::Select);
    selection->select(model->index(0, 0), QItemSelectionModel::Select);
    log.copy();
    const QList<QVariantMap> entries = log.entries();
    // Row 2 comes before row 0, which is the order of selecting and also oldest first. Both
    // tooltips end in a newline, the last one included.
    const QString expected = entries.at(2).value(QStringLiteral("tooltip")).toString() + u'\n'
        + entries.at(0).value(QStringLiteral("tooltip")).toString() + u'\n';
    QCOMPARE(QGuiApplication::clipboard()->text(), expected);
    QVERIFY(expected.contains(QStringLiteral("\nfirst\n")));

    log.selectNone();
    QVERIFY(log.selectedRows().isEmpty());
}

void TLLogPanelControllerTest::firstShowingPlacesTopRight()
{
    const platform::Rect screenFrame(0, 0, 1280, 800);
    platform::Screen::setFakeScreens({platform::Screen(screenFrame, platform::Rect(0, 0, 1280, 776))});
    auto *documents = TLDocumentController::sharedDocumentController();
    // The free space is asked for rather than assumed, so the 13 point margins are measured from
    // whatever the document controller leaves.
    const platform::Rect space = documents->availableWindowSpaceOnScreen(platform::Screen::screens().first());

    TLLogPanelController log;
    log.showWindow();
    const platform::Rect frame = log.window()->frame();
    QCOMPARE(frame.maxX(), space.maxX() - 13);
    QCOMPARE(frame.maxY(), space.maxY() - 13);

    // A saved frame wins over the placement.
    log.window()->setFrame(platform::Rect(200, 150, frame.size.width, frame.size.height), true);
    QCoreApplication::processEvents();
    log.window()->close();
    TLLogPanelController again;
    again.showWindow();
    // This is a new controller with its own window, so 200, 150 reaches it through the saved
    // frame.
    QCOMPARE(again.window()->frame().origin, (platform::Point{200, 150}));
    again.window()->close();
}

void TLLogPanelControllerTest::clearAndValidation()
{
    TLLogPanelController log;
    // Connected before the first entry, so the count of 2 below covers one add and one clear.
    QSignalSpy changes(&log, &TLLogPanelController::entriesChanged);
    log.addEntry(QStringLiteral("one"), true);
    QCoreApplication::processEvents();

    platform::MenuItem copyItem(QStringLiteral("Copy"), QStringLiteral("copy:"));
    platform::MenuItem otherItem(QStringLiteral("Other"), QStringLiteral("other:"));
    // Copy needs a selected row, while an action of another name is let through.
    QVERIFY(!log.validateMenuItem(&copyItem));
    QVERIFY(log.validateMenuItem(&otherItem));
    log.tableView()->selectionModel()->select(log.tableView()->model()->index(0, 0), QItemSelectionModel::Select);
    QVERIFY(log.validateMenuItem(&copyItem));

    log.clear();
    QVERIFY(!log.hasEntries());
    QVERIFY(!log.window()->isVisible());
    QCOMPARE(changes.count(), 2);

    // Debug text appears in a window of its own, at once and without events being processed.
    log.showDebugString(QStringLiteral("debug text"));
    QCOMPARE(log.debugString(), QStringLiteral("debug text"));
    QVERIFY(log.debugWindow()->isVisible());
    log.debugWindow()->close();
}
