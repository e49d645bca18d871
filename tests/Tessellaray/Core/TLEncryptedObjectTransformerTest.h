/*
 * Declares the Qt Test slots for the transformer of encrypted object archives, two of them driven
 * by data rows.
 */
#pragma once

#include <QObject>

class TLEncryptedObjectTransformerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTripsADictionary_data();
    void roundTripsADictionary();
    void storedFormIsAnEncryptedArchive();
    void damagedOrForeignBytesGiveNoValue_data();
    void damagedOrForeignBytesGiveNoValue();
};
