/*
 * Declares the Qt Test slots for cancellable work on another thread.
 */
#pragma once

#include <QObject>

class TLBackgroundTaskTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theMainThreadAnswersWhileTheTaskRuns();
    void cancelStopsTheTask();
    void cancelPressedAsTheTaskEndsCounts();
};
