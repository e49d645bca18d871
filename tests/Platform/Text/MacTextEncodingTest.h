#pragma once

#include <QObject>

class MacTextEncodingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void romanCharacters_data();
    void romanCharacters();
    void everyByteRoundTrips();
    void charactersWithoutAByteDoNotEncode();
    void utf8IsPreferredWhenValid_data();
    void utf8IsPreferredWhenValid();
};
