/*
 * Slots that QtTest runs one by one, in declaration order.
 */
#pragma once

#include <QObject>

class TLRelinkItemsOperationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsMovedFilesAndCounts();
    void emptyAndCancelledOperationsCountNothing();
};
