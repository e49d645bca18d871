/*
 * Declares the operation queue tests as private slots for QTest to find and run. A slot ending in
 * _data fills the table for the test whose name it extends, so the two must be renamed together.
 */
#pragma once

#include <QObject>

class OperationQueueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsBodyOffMainThreadAndCompletionOnMainThread();
    void startsHighestPriorityFirst();
    void limitsConcurrentOperations();
    void cancelWaitingOperation_data();
    void cancelWaitingOperation();
    void cancelRunningOperation();
    void suspendedQueueStartsNothing();
    void waitDoesNotWaitForCompletions();
    void destructionCancelsAndDropsCompletions();
    void completionDroppedUnrunLetsGoOfItsOperation();
    void queueThatLeavesItsBodiesGoesAtOnce();
    void exceptionInBodyIsContained();
    void waitFromOwnOperationIsRefused();
};
