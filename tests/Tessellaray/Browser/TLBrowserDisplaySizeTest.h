/*
 * Declares the Qt Test slots and row tables for the size arithmetic.
 */
#pragma once

#include <QObject>

class TLBrowserDisplaySizeTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void itemSizes();
    void biggerAndSmaller_data();
    void biggerAndSmaller();
    void idealSize_data();
    void idealSize();
};
