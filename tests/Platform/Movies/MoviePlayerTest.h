/*
 * Declares the Qt Test slots that exercise movie playback on a small clip shared through two
 * members. Qt Test runs initTestCase once before the other slots, and a slot ending in _data
 * supplies the rows for the test of the same name.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class MoviePlayerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void opensPlaysPausesAndSeeksExactly();
    void playsBeforeItsViewDraws();
    void stepsFramesBothWays();
    void stepsInABurstAreAllTaken_data();
    void stepsInABurstAreAllTaken();
    void playsBackward();
    void loopsASelection();
    void playsASelectionOnce();
    void volumeMuteAndLoopSignal();
    void playsAnEditList();
    void choosesTracksAndChapters();
    void savedMovieKeepsWhichSubtitlesShowAndTrackNames_data();
    void savedMovieKeepsWhichSubtitlesShowAndTrackNames();
    void anEditedMovieKeepsItsOwnChapters();
    void opensOnlyLocalMovies_data();
    void opensOnlyLocalMovies();
    void opensInTheBackground();
    void tellsItsFirstPictureOncePerMovie_data();
    void tellsItsFirstPictureOncePerMovie();

private:
    // Removes its folder when destroyed, unless auto-removal is turned off.
    QTemporaryDir m_folder;
    QString m_movie; // 2 s, 25 frames a second, 160 x 120, with sound
};
