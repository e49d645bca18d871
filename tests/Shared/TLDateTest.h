/*
 * Declares a Qt Test class with shared setup: initTestCase runs before the first test and
 * cleanupTestCase after the last, and the fields carry the saved settings between them.
 */
#pragma once

#include <QByteArray>
#include <QLocale>
#include <QObject>

class TLDateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void dateWithMetadataDateString_data();
    void dateWithMetadataDateString();
    void descriptions_data();
    void descriptions();
    void descriptionOfAnInvalidDateIsEmpty();
    void descriptionForIPTCDateString_data();
    void descriptionForIPTCDateString();
    void utcDateTimeRecords_data();
    void utcDateTimeRecords();

private:
    /* Null if TZ was not set. */
    QByteArray m_timeZone;
    QLocale m_locale;
};
