/*
 * Declares a Qt Test fixture whose private slots the test runner calls; a slot ending in _data
 * fills the table for the slot of the same name without that suffix.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLBrowseFoldersPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();
    void choicesGiveTheRightFilesInOrder_data();
    void choicesGiveTheRightFilesInOrder();
    void sortCodes_data();
    void sortCodes();
    void newBrowserFromTheWalk();
    void optionsStoredOnlyWhenConfirmed();
    void keysPressTheButtons_data();
    void keysPressTheButtons();
    void rowsCountsAndWindowHeight();
    void droppedFoldersBecomeRows();
    void deleteKeyRemovesSelectedRows();
    void insertsIntoADestinationBrowser_data();
    void insertsIntoADestinationBrowser();
    void secondRequestMeanwhileIsRefused();
    void nothingDeliveredToWhatHasGone();

private:
    QString path(const QString &name) const;

    /* Created with the fixture, so it outlives each single test case. */
    QTemporaryDir m_root;
};
