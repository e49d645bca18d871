/*
 * Slots for the serializer tests; init() runs before each one.
 */
#pragma once

#include <QObject>

class TLSerializerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void roundTripKeepsTypes();
    void readsEveryForm_data();
    void readsEveryForm();
    void failuresGiveNothingAndOneLogLine();
};
