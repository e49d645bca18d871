/*
 * Declares the Qt Test slots for TLDeserializer; the two _data slots supply rows to their
 * namesakes.
 */
#pragma once

#include <QObject>

class TLDeserializerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void headerAndByteOrder_data();
    void headerAndByteOrder();
    void typedRecords_data();
    void typedRecords();
    void readsPastTheEndReadNothing();
    void skippingLists();
    void stringsOfUnknownEncoding();
};
