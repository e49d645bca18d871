/*
 * Declares a Qt Test suite for keyboard shortcut handling: the slots run in the order they are
 * declared, initTestCase once before them and cleanup after each test or data row, with every
 * _data slot feeding rows to its namesake.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>
#include <QVariantList>

class TLKeyboardShortcutsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void reservedShortcuts_data();
    void reservedShortcuts();
    void collectionSkipsExcludedAndRepeatedCommands();
    void commandTitles();
    void preferenceChangeAsksBeforeTakingFixedShortcuts();
    void preferenceChangeKeepsMenusApart();
    void staleAutomaticShortcutsAreCleared();
    void launchCheckResetsInvalidPreferences_data();
    void launchCheckResetsInvalidPreferences();
    void saveWithoutEditsWritesAnEmptyList();
    void editedShortcutsSurviveARestart();
    void reservedEntryIsNotBound();
    void failedSaveIsReported();

private:
    QTemporaryDir m_folder;
    QVariantList m_menuAtStart;
};
