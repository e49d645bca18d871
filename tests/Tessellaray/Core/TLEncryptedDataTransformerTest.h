/*
 * Declares the Qt Test slots for the transformer of encrypted byte arrays.
 */
#pragma once

#include <QObject>

class TLEncryptedDataTransformerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passesDataThroughWithoutAKey();
    void encryptsWithTheKey();
    void failsWithShortOrWrongKeys();
};
