/*
 * Lists the folder walking tests as private slots, which QtTest runs one by one; sortCodes runs
 * once per row that sortCodes_data supplies.
 */
#pragma once

#include <QObject>

class TLFileIteratorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void walksNestedFoldersIntoRecords();
    void sortCodes_data();
    void sortCodes();
    void reportsEmptyAndUnreadableFolders();
    void recordsExtraFilesWithoutFilter();
    void cachesOneLevelIterators();
    void answersOnTheMainThreadAfterReturning();
    void cancelledWalkAnswersNothingAndKeepsNothing();
    void ownerGoneBeforeTheEndHearsNothing();
};
