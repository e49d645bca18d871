/*
 * Declares a Qt Test class whose private slots the test runner calls by itself, with init() before
 * and cleanup() after each test and the _data() slots supplying rows. The tests share one
 * temporary folder through m_files.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

// The controller's Open Recent menu and reopening.
class TLRecentItemsControllerMenuTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void menuListsNewestItems();
    void emptyMenuShowsOnlyShowAll();
    void shortcutFollowsTheListWithoutOpeningTheMenu();
    void reopeningAppliesSavedState();
    void reopeningAnOpenFileBringsItsWindowForward();
    void missingItemsPanelDecides_data();
    void missingItemsPanelDecides();
    void searchRunsWhileTheProgramGoesOn();
    void searchEndsByCancelOrByItself_data();
    void searchEndsByCancelOrByItself();

private:
    std::unique_ptr<QTemporaryDir> m_files;
};
