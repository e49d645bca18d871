/*
 * Declares a Qt Test class: the test runner calls initTestCase first and then the other private
 * slots in the order they are declared. A slot whose name ends in _data fills a table of rows, and
 * the slot of the same name without the ending runs once for each row. QTemporaryDir deletes its
 * folder when the test object goes, so a path below m_folder is good only while this object lives.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class MovieAssetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void probesTracksDurationAndTags();
    void displayMatrixTurnsSizeAndFrames();
    void frameShownAtATime_data();
    void frameShownAtATime();
    void refusesWhatIsNoLocalMovie_data();
    void refusesWhatIsNoLocalMovie();
    void saysWhatKeepsAFileFromOpening_data();
    void saysWhatKeepsAFileFromOpening();
    void readsTheFileThatWasChecked_data();
    void readsTheFileThatWasChecked();
    void readsAheadOnlyTheFileAskedFor();
    void editsCutAndPasteExactly();
    void selectionIsReadTheRightWayRound();
    void descriptionRoundTrips();
    void refusesDamagedDescriptions_data();
    void refusesDamagedDescriptions();
    void writesEditedMovies_data();
    void writesEditedMovies();
    void stoppedWriteLeavesTheOldFile();
    void everyFrameIsSavedAndExported_data();
    void everyFrameIsSavedAndExported();
    void chaptersFollowEditsAndAreSaved_data();
    void chaptersFollowEditsAndAreSaved();
    void savingKeepsTheFileChapters();
    void savingKeepsEveryTrackAndTag_data();
    void savingKeepsEveryTrackAndTag();
    void savingSaysWhatCannotBeWritten();
    void savingMovesTheTimecode_data();
    void savingMovesTheTimecode();

private:
    QTemporaryDir m_folder;
    QString m_movie;
    QString m_edit;  // 4 s, key frames every second, with sound
    QString m_other; // 2 s of another size
};
