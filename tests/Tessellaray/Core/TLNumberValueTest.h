/*
 * Declares two table-driven QtTest slots with their _data partners.
 */
#pragma once

#include <QObject>

class TLNumberValueTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scansDecimalNumbers_data();
    void scansDecimalNumbers();
    void integersSaturate_data();
    void integersSaturate();
};
