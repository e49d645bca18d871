#pragma once

#include <QObject>
#include <QTemporaryDir>

// The main menu as the program's start-up builds it, hidden commands and automatic number
// shortcuts included: no two of its commands answer one key combination in any one kind of
// window, whatever modifiers the person chooses for the numbered menus; and those choices
// take effect from launch.
class TLShortcutClashTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void cleanupTestCase();
    void noSharedShortcutWithoutWindows();
    void noSharedShortcutInEachKindOfWindow();
    void everyNumberChoiceKeepsCommandsApart();
    void numberChoicesHoldFromLaunch();

private:
    QTemporaryDir m_folder;
};
