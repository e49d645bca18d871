/*
 * Declares the Qt Test slots for a browser's thumbnail pipeline; each slot ending in _data
 * supplies the rows for the slot it is named after.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLBrowserThumbnailPipelineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void runCountsStaleItemsButNoSounds();
    void visibleItemsFirstInSmallBatches();
    void clientsWithoutRoomAreSkipped();
    void resultsAreStoredAndAReplyRunsATick();
    void failuresAreLoggedExceptForSounds();
    void unresolvableItemLeavesTheRun();
    void orientationOnlyWithoutWindowState_data();
    void orientationOnlyWithoutWindowState();
    void refilteringLooksAtKeyPaths_data();
    void refilteringLooksAtKeyPaths();
    void runEndsWithTheRealServices();
    void goingAwayAsksNothingOfTheHost();

private:
    QString makeJpeg(const QString &name) const;
    QString makeFile(const QString &name) const;

    /* Lives as long as the test object, so the tests share one folder. */
    QTemporaryDir m_dir;
};
