/*
 * Declares walker tests; stopsInTheMiddle runs once per thread count.
 */
#pragma once

#include <QObject>

class FolderWalkerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void threadsKeepTheWalkOrder();
    void stopsInTheMiddle_data();
    void stopsInTheMiddle();
};
