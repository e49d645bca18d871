#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLMovieExportTaskTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void presetsArePatchedAtEveryDepth();
    void shippedPresets();
    void exportWritesTheRequestedMovie_data();
    void exportWritesTheRequestedMovie();
    void soundKeepsItsChannels_data();
    void soundKeepsItsChannels();
    void turnsAndFlipsMovePixels_data();
    void turnsAndFlipsMovePixels();
    void failuresLeaveNothingBehind_data();
    void failuresLeaveNothingBehind();
    void cancelStopsTheExportWithoutError_data();
    void cancelStopsTheExportWithoutError();

private:
    QTemporaryDir m_folder;
    QByteArray m_movie;    // description of a 2 s movie of 160 × 120 with sound
    QByteArray m_quadrant; // description of a 1 s movie of 160 × 120, its top-left quarter blue
};
