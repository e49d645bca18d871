/*
 * Qt Test finds the private slots through the meta-object and runs them in declaration order, gzip
 * first and encryption after it. A slot ending in _data must keep the base name of its test, or
 * the test gets no rows.
 */
#pragma once

#include <QObject>

class TLDataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void gzipRoundTrip_data();
    void gzipRoundTrip();
    void decompressesZlibStreams();
    void refusesWhatIsNotACompleteStream_data();
    void refusesWhatIsNotACompleteStream();
    void gzipMatchesZlibVector();
    void decompressionStopsAtTheLimit();
    void refusesInputsOf4GiB();

    void readsOlderFormsFromVectors();
    void readsOwnFormsMadeOutside();
    void encryptionRoundTrips_data();
    void encryptionRoundTrips();
    void refusesDamagedOrWrongCiphertext_data();
    void refusesDamagedOrWrongCiphertext();
    void refusesRoundCountsBeyondTheLimit_data();
    void refusesRoundCountsBeyondTheLimit();
    void neverFallsBackToTheOlderForm();
    void legacyPasswordForm();
};
