#pragma once

#include <QObject>
#include <QTemporaryDir>

// The Open Recent menu's commands as the program starts with them: Show All Recent Items opens
// the panel once items are stored, and Open Most Recent Item has its row among the shortcuts.
class TLOpenRecentCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void showAllOpensThePanelOnceItemsAreStored();
    void openMostRecentItemShortcutIsSavedAndRestored();
    void openMostRecentItemIsOneRowWhateverTheHistory();
    void catalogOpenedFromItsFileIsRemembered_data();
    void catalogOpenedFromItsFileIsRemembered();

private:
    QTemporaryDir m_folder;
};
