/*
 * Declares the QtTest slots for the timer panel; a slot ending in _data supplies the rows for its
 * namesake.
 */
#pragma once

#include <QObject>

class TLSlideshowTimerPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void minimumTime_data();
    void minimumTime();
    void fieldsAndOkFollowTheValues();
    void runAnswersTheButton_data();
    void runAnswersTheButton();
    void playTimeRoundTrip_data();
    void playTimeRoundTrip();
    void timedPlayTitle_data();
    void timedPlayTitle();
};
