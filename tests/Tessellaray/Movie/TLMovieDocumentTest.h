/*
 * Declares the slots of the movie document tests; Qt Test calls initTestCase() once before them
 * and cleanup() after each.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLMovieDocumentTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void opensAMovieAndTellsWhatItHolds();
    void refusesWhatIsNoLocalMovie_data();
    void refusesWhatIsNoLocalMovie();
    void gifFilesLoop();
    void saveWritesTheEditedMovieAtItsLength();
    void saveAsWhoseFileDoesNotReadBackKeepsTheDocument();
    void saveKeepsEveryTrackAndTag();
    void saveThatWouldDropATrackSaysSo();
    void menuFollowsTypeEditsAndLength();

private:
    /* Shared by all tests and removed with this object. */
    QTemporaryDir m_folder;
};
