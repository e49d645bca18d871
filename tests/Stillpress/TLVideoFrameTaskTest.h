#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLVideoFrameTaskTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void intervalFrames_data();
    void intervalFrames();
    void eachPictureIsTheFrameOfItsTime();
    void framesComeAtTheRequestedSizeTurned_data();
    void framesComeAtTheRequestedSizeTurned();
    void turnsAndFlipsMovePixels_data();
    void turnsAndFlipsMovePixels();
    void unusableRequestsGetTheFinalReplyAlone_data();
    void unusableRequestsGetTheFinalReplyAlone();
    void chapterFrames();
    void cancelStopsTheRun();

private:
    QTemporaryDir m_folder;
    QByteArray m_movie;    // description of a 3 s movie of 160 × 120
    QByteArray m_chapters; // description of a 2 s movie with two chapters
};
