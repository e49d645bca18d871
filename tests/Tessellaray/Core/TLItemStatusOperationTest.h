/*
 * Declares item lookup tests; itemsAreFoundOrNot runs once per row of its _data slot.
 */
#pragma once

#include <QObject>

class TLItemStatusOperationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemsAreFoundOrNot_data();
    void itemsAreFoundOrNot();
    void resultsComeBackInTheNotification();
    void cancelledOperationsPostNothing();
};
