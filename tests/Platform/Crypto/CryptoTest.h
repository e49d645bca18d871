/*
 * Declares the Qt Test cases for Crypto. Each slot ending in _data fills the table its namesake
 * runs over.
 */
#pragma once

#include <QObject>

class CryptoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void publishedVectors_data();
    void publishedVectors();
    void cbcDecryptsPublishedVectors_data();
    void cbcDecryptsPublishedVectors();
    void cbcRefusesBadInput_data();
    void cbcRefusesBadInput();
    void gcmRoundTripsAndRefusesTampering();
    void randomBytesAreFreshEachTime();
    void fileDigestStreamsAndStops();
};
