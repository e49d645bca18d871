#pragma once

#include <QObject>
#include <QTemporaryDir>

// The frame grabber against the real video-frame service, found through the build.
class TLVideoFrameGrabberTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void framesArriveInOrderForTheirToken();
    void aKilledServiceFailsTheRequestAndTheNextSucceeds();
    void cancelledRequestsStopAndTheNextGoesOut();
    void aConsumerThatGoesAwayCancelsItsRequest();
    void aMovieWithoutDescriptionIsNotQueued();
    void theSharedClientIsMadeAgainOnceItWent();

private:
    QTemporaryDir m_folder;
    QString m_movie;
};
