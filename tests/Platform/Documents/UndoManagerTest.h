/*
 * Declares the undo manager's test cases. None has a data slot, so each runs once and builds its
 * own manager inside its body.
 */
#pragma once

#include <QObject>

class UndoManagerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void nestedGroupsUndoAsOneStepInReverseOrder();
    void actionsRegisteredWhileUndoingBecomeTheRedoStep();
    void newEditDropsTheRedoStack();
    void actionNamesAndMenuTitles();
    void registrationOffRecordsNothing();
    void notificationsOfOneUndo();
    void eventGroupClosesAtTheNextEventLoopTurn();
    void levelsKeepTheNewestSteps();
    void removingATargetDropsItsActions();
};
