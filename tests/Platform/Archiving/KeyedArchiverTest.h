/*
 * Declares the Qt Test slots for writing archives; slots ending in _data supply rows.
 */
#pragma once

#include <QObject>

class KeyedArchiverTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void writesThePlatformForm();
    void refusesWhatItCannotArchive_data();
    void refusesWhatItCannotArchive();
};
