/*
 * Declares the Qt Test class for the playback answers; its slots run in declaration order, after
 * initTestCase, and share one temporary folder.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLMoviePlaybackTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void withoutAPlayerEverythingIsAtZero();
    void chaptersAreTicksAndOptionClicksGoToThem();
    void withoutChaptersAnOptionClickGoesToTheStart();
    void onlyThePlayheadAndTheSelectionsEndsTakeTheArrowKeys();
    void skipsByThePreferenceAndScans();
    void soundOnlyMovieHasALengthButNoPicture();

private:
    QTemporaryDir m_folder;
};
