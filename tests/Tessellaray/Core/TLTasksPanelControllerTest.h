/*
 * Declares the tests of the tasks panel; Qt Test calls init() and cleanup() around each test, and
 * once for every row of a _data slot.
 */
#pragma once

#include <QObject>

class TLTasksPanelControllerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void taskHoldsSleepLockWhileItRuns();
    void layoutShowsAtMostFourRows();
    void lastTaskClosesPanelAndKeepsPosition();
    void statusText_data();
    void statusText();
    void timeRemainingOnceRateIsKnown();
    void cancelMarksTaskAndTellsDelegate();
    void userCannotCloseWhileTasksRun();
    void quitQuestionShowsPanel_data();
    void quitQuestionShowsPanel();
};
