/*
 * Lists, as private slots, the cases Qt Test runs in this order: transaction endings first, then
 * quarter turns, then painting.
 */
#pragma once

#include <QObject>

class PlaneTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void transactionEndsOnceWhenItsAnimationsEnd();
    void transactionWithoutAnimationsEndsAtCommit();
    void removedAnimationsEndTheirTransactionAndShowTheModel();
    void nestedTransactionsEachEndOnce();
    void turnsStayTurnsHalfWay();
    void frameOfAQuarterTurnExchangesTheSides();
    void viewPaintsPlanesUprightWithOpacity();
};
