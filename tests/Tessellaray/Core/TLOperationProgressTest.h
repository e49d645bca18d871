/*
 * Declares four slots that Qt Test finds through the meta-object and runs in this order.
 */
#pragma once

#include <QObject>

class TLOperationProgressTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void theMainThreadAnswersWhileTheWorkRuns();
    void cancelEndsTheWork();
    void goesWithItsContext();
    void relinkHandsBackTheItemsLater();
};
