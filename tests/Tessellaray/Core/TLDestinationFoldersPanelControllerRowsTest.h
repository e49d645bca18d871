/*
 * Declares the panel's test slots. Qt Test recognises cleanup() by its name and calls it after
 * each test, not as a test itself.
 */
#pragma once

#include <QObject>

class TLDestinationFoldersPanelControllerRowsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void firstRunListsPicturesAndMovies();
    void addingRemovingAndReorderingAreStored();
    void dragsOfOtherListsAreRefused();
    void folderThatIsGoneKeepsItsRow();
    void moveOrCopyFollowsTheVolumesShown_data();
    void moveOrCopyFollowsTheVolumesShown();
    void menuListsTheFoldersWithKeys();
    void rowDrawsItsTitleOnce();
};
