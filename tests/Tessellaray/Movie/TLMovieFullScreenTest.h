/*
 * Qt Test slots for the controls bar and window frame around full screen.
 */
#pragma once

#include <QObject>

class TLMovieFullScreenTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theBarKeepsThePicturesSize();
    void fullScreenKeepsWhatTheWindowWas();
    void aFailedEntryLeavesTheWindowAsItWas();
    void anUnmadeWindowIsLeftAlone();
};
