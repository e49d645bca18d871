/*
 * Declares a Qt Test class: the runner finds the private slots through the meta-object system and
 * calls them in the order declared. initTestCase runs once, init and cleanup run around each test
 * and each data row, and a slot ending in _data fills the table for the slot of the same name.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

#include <memory>

// The Recent Items panel: filters, sorting, the count text, sizes, tight loops, and deleting
// only on OK.
class TLRecentItemsPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void filtersByKindSearchAndMatch();
    void sortCriteria_data();
    void sortCriteria();
    void gridAndCountFollowEachArrangement();
    void itemCountString_data();
    void itemCountString();
    void thumbnailSizeSteps_data();
    void thumbnailSizeSteps();
    void firstRunShowsThumbnailsInTheSlidersRange_data();
    void firstRunShowsThumbnailsInTheSlidersRange();
    void sliderSnapsWithOneTickPerZone();
    void tightLoopItems();
    void deletingWaitsForOk();
    void settingsCarryOver();
    void contextMenuFollowsSelection();
    void editMenuSelectsAllAndNone();
    void relinkPointsFoundItemsAtTheirFiles();
    void relinkWithNothingSelected();
    void statusChecksMarkMissingFiles();
    void closingWhileChecksRunTouchesNothing();
    void menuStatusChecksFillFolderNames();

private:
    // By default a QTemporaryDir deletes its directory on destruction, so resetting this removes
    // the files too.
    std::unique_ptr<QTemporaryDir> m_files;
};
