/*
 * Declares a Qt Test case in which each slot ending in _data feeds rows to its namesake.
 */
#pragma once

#include <QObject>

class TLMetadataSummariesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void camera_data();
    void camera();
    void location_data();
    void location();
    void mapAddressComesFromThePreference();
    void textual_data();
    void textual();
    void tracksAndColour();
    void meteringPictograms();
};
