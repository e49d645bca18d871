/*
 * Declares the QtTest slots for file bookmarks, from stored facts through moved and missing files
 * to damaged records; _data slots supply the rows.
 */
#pragma once

#include <QObject>

class FileBookmarkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storesTheFilesFacts();
    void resolvesInPlace();
    void followsAMovedFile_data();
    void followsAMovedFile();
    void followsAFileMovedBelowAFolderOfTheRoot();
    void anotherFileAtThePathIsStale();
    void keepsATargetThatIsGone();
    void aSearchTakesOnlyTheFileItself();
    void volumesThatAreGoneAreNotTouched();
    void refusesDamagedRecords_data();
    void refusesDamagedRecords();
};
