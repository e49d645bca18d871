/*
 * Drives an UndoManager through grouping, undo, redo, naming, switched-off registration,
 * notifications and a step limit, then checks which actions ran and what can still be undone or
 * redone. Many cases use Counter, whose setter registers its own inverse, so the same code path
 * yields undo steps in normal use and redo steps while undoing. Where a case needs exact steps, it
 * turns event grouping off and wraps an edit in an explicit begin and end pair; the event loop
 * case leaves grouping on to see it work.
 */
#include "tests/Platform/Documents/UndoManagerTest.h"

#include "Platform/Documents/UndoManager.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"

#include <QTest>

using platform::UndoManager;

namespace {

// A value whose changes are undoable: each set registers the way back.
struct Counter
{
    UndoManager &undo;
    int value = 0;

    void set(int newValue)
    {
        // Read before the assignment and captured by value, so the action keeps the value of its
        // own edit whatever later edits do.
        const int old = value;
        value = newValue;
        // The action goes through set() again instead of assigning the value, and that is what
        // makes redo work. Undoing a change from 1 to 2 calls set(1), which registers set(2) in
        // turn.
        undo.registerUndo(nullptr, [this, old] { set(old); });
    }
};

} // namespace

void UndoManagerTest::nestedGroupsUndoAsOneStepInReverseOrder()
{
    UndoManager undo;
    QStringList ran;
    undo.beginUndoGrouping();
    undo.registerUndo(nullptr, [&] { ran << QStringLiteral("first"); });
    undo.beginUndoGrouping();
    // The second begin nests inside the first group and does not start a separate step, hence
    // level 2.
    QCOMPARE(undo.groupingLevel(), 2);
    undo.registerUndo(nullptr, [&] { ran << QStringLiteral("second"); });
    undo.endUndoGrouping();
    undo.registerUndo(nullptr, [&] { ran << QStringLiteral("third"); });
    undo.endUndoGrouping();
    // An empty group leaves no step behind.
    undo.beginUndoGrouping();
    undo.endUndoGrouping();

    QVERIFY(undo.canUndo());
    undo.undo();
    // One undo runs both levels, last registered first. The inner group keeps its place between
    // the outer actions, so "second" comes after "third" and before "first".
    QCOMPARE(ran, (QStringList{QStringLiteral("third"), QStringLiteral("second"), QStringLiteral("first")}));
    // Also shows that the empty group left nothing behind, since a single undo used up all there
    // was.
    QVERIFY(!undo.canUndo());
    // Unbalanced end is refused without harm.
    QTest::ignoreMessage(QtWarningMsg, "UndoManager::endUndoGrouping: no group is open");
    undo.endUndoGrouping();
    QCOMPARE(undo.groupingLevel(), 0);
}

void UndoManagerTest::actionsRegisteredWhileUndoingBecomeTheRedoStep()
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    Counter counter{undo};
    // Leaves two steps: the older one calls set(0), the newer one set(1).
    for (int value : {1, 2}) {
        undo.beginUndoGrouping();
        counter.set(value);
        undo.endUndoGrouping();
    }
    undo.undo();
    QCOMPARE(counter.value, 1);
    QVERIFY(undo.canRedo());
    undo.undo();
    QCOMPARE(counter.value, 0);
    QVERIFY(!undo.canUndo());
    // The first redo takes the step registered by the last undo, so the value climbs back in
    // order: 0, 1, 2.
    undo.redo();
    QCOMPARE(counter.value, 1);
    undo.redo();
    QCOMPARE(counter.value, 2);
    QVERIFY(!undo.canRedo());
    // Redoing has to register undo actions as well, otherwise there would be nothing here to take
    // 2 back to 1.
    undo.undo();
    QCOMPARE(counter.value, 1);
}

void UndoManagerTest::newEditDropsTheRedoStack()
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    Counter counter{undo};
    undo.beginUndoGrouping();
    counter.set(5);
    undo.endUndoGrouping();
    undo.undo();
    QVERIFY(undo.canRedo());
    // After the undo the value is 0 and a redo would set 5. The edit to 7 starts from 0, so that
    // redo no longer fits and must go.
    undo.beginUndoGrouping();
    counter.set(7);
    undo.endUndoGrouping();
    QVERIFY(!undo.canRedo());
    undo.undo();
    // The value 7 was set from 0, so undoing it gives 0; the dropped 5 plays no part.
    QCOMPARE(counter.value, 0);
}

void UndoManagerTest::actionNamesAndMenuTitles()
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    QCOMPARE(undo.undoMenuItemTitle(), QStringLiteral("Undo"));
    Counter counter{undo};
    undo.beginUndoGrouping();
    counter.set(1);
    // Set while the group is still open, so the name belongs to this step and not to the next one.
    undo.setActionName(QStringLiteral("Set Rating"));
    undo.endUndoGrouping();
    undo.beginUndoGrouping();
    counter.set(2);
    undo.endUndoGrouping();
    // Named after the group closed.
    undo.setActionName(QStringLiteral("Set Label"));
    QCOMPARE(undo.undoMenuItemTitle(), QStringLiteral("Undo Set Label"));
    undo.undo();
    // The name travels with its step: undoing "Set Label" moves that name to the redo title and
    // uncovers "Set Rating" below it.
    QCOMPARE(undo.undoActionName(), QStringLiteral("Set Rating"));
    QCOMPARE(undo.redoMenuItemTitle(), QStringLiteral("Redo Set Label"));
    undo.redo();
    QCOMPARE(undo.undoActionName(), QStringLiteral("Set Label"));
    // With no step left to redo, the title falls back to the bare word.
    QCOMPARE(undo.redoMenuItemTitle(), QStringLiteral("Redo"));
}

void UndoManagerTest::registrationOffRecordsNothing()
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    Counter counter{undo};
    undo.disableUndoRegistration();
    undo.disableUndoRegistration();
    // Disables are counted. Two disables and one enable leave one outstanding, so registration
    // stays off until the second enable.
    undo.enableUndoRegistration();
    QVERIFY(!undo.isUndoRegistrationEnabled());
    undo.beginUndoGrouping();
    // The value still changes to 3; just the registration inside set() is ignored. The group
    // therefore closes empty and gives no step.
    counter.set(3);
    undo.endUndoGrouping();
    QVERIFY(!undo.canUndo());
    undo.enableUndoRegistration();
    QVERIFY(undo.isUndoRegistrationEnabled());
    // An extra enable does not leave registration "more than on".
    QTest::ignoreMessage(QtWarningMsg, "UndoManager::enableUndoRegistration without a matching disable");
    undo.enableUndoRegistration();
    // Had the surplus enable been counted, this single disable would merely cancel it and
    // registration would still be on.
    undo.disableUndoRegistration();
    QVERIFY(!undo.isUndoRegistrationEnabled());
}

void UndoManagerTest::notificationsOfOneUndo()
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    Counter counter{undo};
    undo.beginUndoGrouping();
    counter.set(1);
    undo.endUndoGrouping();

    QObject owner;
    QStringList seen;
    // Observing starts after the edit's group has closed, so the list holds what the undo itself
    // posts and nothing from the setup.
    platform::NotificationCenter::defaultCenter()->addObserver(
        &owner, QString(), &undo, [&](const platform::Notification &note) {
            // Cuts the common prefix: "UndoManagerDidUndoChangeNotification" is listed as
            // "DidUndoChangeNotification".
            QString name = note.name().mid(QStringLiteral("UndoManager").size());
            // The mark tells three cases apart: "+" for true, "-" for false, and no mark when the
            // key is absent from the user info.
            if (note.userInfo().contains(UndoManager::groupHasActionsKey))
                name += note.userInfo().value(UndoManager::groupHasActionsKey).toBool() ? QStringLiteral("+")
                                                                                        : QStringLiteral("-");
            if (undo.isUndoing())
                name += QStringLiteral(" (undoing)");
            seen << name;
        });
    undo.undo();
    // The group opened during the undo collects the redo step, and it closes with "+" because
    // Counter registered its way back into it. The first and last entries lack "(undoing)": the
    // will notification comes before the undoing state starts, the did notification after it ends.
    QCOMPARE(seen, (QStringList{QStringLiteral("WillUndoChangeNotification"),
                                QStringLiteral("CheckpointNotification (undoing)"),
                                QStringLiteral("DidOpenUndoGroupNotification (undoing)"),
                                QStringLiteral("CheckpointNotification (undoing)"),
                                QStringLiteral("WillCloseUndoGroupNotification (undoing)"),
                                QStringLiteral("DidCloseUndoGroupNotification+ (undoing)"),
                                QStringLiteral("DidUndoChangeNotification")}));
}

void UndoManagerTest::eventGroupClosesAtTheNextEventLoopTurn()
{
    UndoManager undo;
    Counter counter{undo};
    counter.set(1);
    counter.set(2);
    // No group was opened by hand. The first set opened one for the current event, and the second
    // joined it, so the level is 1 and not 2.
    QCOMPARE(undo.groupingLevel(), 1);
    QVERIFY(undo.canUndo());
    // One turn of the event loop closes the group, which seals the sets of 1 and 2 as one step.
    QCoreApplication::processEvents();
    QCOMPARE(undo.groupingLevel(), 0);
    counter.set(3);
    // Undo closes the open event group first: one step for the two sets, another for the third.
    undo.undo();
    // The newest step holds just the set of 3, made from 2.
    QCOMPARE(counter.value, 2);
    undo.undo();
    // The older step runs set(1) and then set(0), so one undo passes over both edits.
    QCOMPARE(counter.value, 0);
    // Another turn confirms that the undos left no event group open.
    QCoreApplication::processEvents();
    QCOMPARE(undo.groupingLevel(), 0);
}

void UndoManagerTest::levelsKeepTheNewestSteps()
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    Counter counter{undo};
    for (int value = 1; value <= 4; ++value) {
        undo.beginUndoGrouping();
        counter.set(value);
        undo.endUndoGrouping();
    }
    // The four steps lead back to 0, 1, 2 and 3. Setting the limit afterwards trims steps already
    // recorded, oldest first, so those to 3 and 2 remain and the loop ends at 2.
    undo.setLevelsOfUndo(2);
    while (undo.canUndo())
        undo.undo();
    QCOMPARE(counter.value, 2);
}

void UndoManagerTest::removingATargetDropsItsActions()
{
    UndoManager undo;
    undo.setGroupsByEvent(false);
    QObject kept;
    auto *dropped = new QObject;
    QStringList ran;
    undo.beginUndoGrouping();
    undo.registerUndo(&kept, [&] { ran << QStringLiteral("kept"); });
    undo.endUndoGrouping();
    undo.beginUndoGrouping();
    undo.registerUndo(dropped, [&] { ran << QStringLiteral("dropped"); });
    undo.endUndoGrouping();
    undo.beginUndoGrouping();
    undo.registerUndo(dropped, [&] { ran << QStringLiteral("destroyed"); });
    undo.endUndoGrouping();
    // Takes out the actions of both groups registered for this object so far; the step of the
    // other target must survive.
    undo.removeAllActionsWithTarget(dropped);
    undo.beginUndoGrouping();
    // Registered after the removal, so the deletion of the target is what has to keep this one
    // from running.
    undo.registerUndo(dropped, [&] { ran << QStringLiteral("gone before undo"); });
    undo.endUndoGrouping();
    delete dropped;
    // Four groups were closed, with "kept" the oldest. Two undos can reach it only if emptied
    // groups do not stay behind as steps of their own.
    undo.undo();
    undo.undo();
    QCOMPARE(ran, QStringList{QStringLiteral("kept")});
    QVERIFY(!undo.canUndo());
}
