/*
 * Declares the byte count tests, run row by row.
 */
#pragma once

#include <QObject>

class ByteCountFormatterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void stringFromByteCount_data();
    void stringFromByteCount();
};
