/*
 * Declares the Mac encoding tests; each slot ending in _data feeds rows to its namesake.
 */
#pragma once

#include <QObject>

class MacTextEncodingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void characters_data();
    void characters();
    void everyByteRoundTrips_data();
    void everyByteRoundTrips();
    void charactersWithoutAByteDoNotEncode();
    void utf8IsPreferredWhenValid_data();
    void utf8IsPreferredWhenValid();
};
