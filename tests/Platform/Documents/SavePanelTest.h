/*
 * Declares Qt Test cases for a save panel. Qt Test runs the private slots as tests, and a slot
 * whose name ends in _data fills the rows for its namesake.
 */
#pragma once

#include <QObject>

class SavePanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chosenNameGetsAnAllowedExtension_data();
    void chosenNameGetsAnAllowedExtension();
    void dialogShowsTheAccessoryAndHandsItBack();
    void cancelChoosesNothing();
    void endIsHeardBeforeTheAnswerGoesBack();
    void nameFollowsTheTypeAndTheQuestionNamesTheFileWritten();
    void typedFolderIsKept_data();
    void typedFolderIsKept();
    void aTypeChangeGivesTheNameTheTypesOwnExtension_data();
    void aTypeChangeGivesTheNameTheTypesOwnExtension();
    void theListShowsWhatTheTypeBoxSays();
};
