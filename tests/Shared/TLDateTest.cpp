/*
 * Checks the parsing and formatting of dates and their conversion to and from 64-bit records
 * counted from 1904. The time zone of the process and the default locale are shared state:
 * initTestCase saves both and sets a fixed zone, the tests that expect formatted text set the
 * locale they need, and cleanupTestCase restores both. Expected texts hold only under these
 * settings, so a new formatting test has to choose its locale before it calls TLDate.
 */
#include "tests/Shared/TLDateTest.h"

#include "Shared/TLDate.h"

#include <QTest>

#include <ctime>

// The local zone is three hours east of UTC and named XYZ, so a mix-up between local time
// and UTC shows, and the zone abbreviation is known.
void TLDateTest::initTestCase()
{
    // qgetenv gives a null array if TZ is not set and an empty one if it is set to nothing;
    // cleanupTestCase relies on the difference.
    m_timeZone = qgetenv("TZ");
    m_locale = QLocale();
    // In this POSIX notation the offset is what must be added to local time to get UTC, so the
    // minus sign means east: XYZ-3 is UTC+3.
    qputenv("TZ", "XYZ-3");
    // Makes the C library read TZ again; without it the former zone could stay in use.
    tzset();
}

void TLDateTest::cleanupTestCase()
{
    // An unset TZ means the system's zone, which an empty value does not, so the variable has to
    // be removed here and not set to nothing.
    if (m_timeZone.isNull())
        qunsetenv("TZ");
    else
        qputenv("TZ", m_timeZone);
    tzset();
    QLocale::setDefault(m_locale);
}

void TLDateTest::dateWithMetadataDateString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDateTime>("expected");
    // The text carries no zone and is read as local time: 12:30:45 at UTC+3 is 09:30:45 UTC.
    QTest::newRow("local wall clock")
        << "2010:05:01 12:30:45" << QDateTime(QDate(2010, 5, 1), QTime(9, 30, 45), Qt::UTC);
    QTest::newRow("all zeros") << "0000:00:00 00:00:00" << QDateTime();
    QTest::newRow("other separators") << "2010-05-01 12:00:00" << QDateTime();
    QTest::newRow("month 13") << "2010:13:01 12:00:00" << QDateTime();
    // All digits are in a plausible range here, but the day does not exist; it must be rejected
    // and not carried over to 1 May.
    QTest::newRow("31 April") << "2010:04:31 12:00:00" << QDateTime();
    QTest::newRow("hour 24") << "2010:05:01 24:00:00" << QDateTime();
    QTest::newRow("letters in place of digits") << "2010:05:0a 12:00:00" << QDateTime();
    // The whole text has to match, so even a valid date followed by one more character is refused.
    QTest::newRow("trailing text") << "2010:05:01 12:00:00Z" << QDateTime();
    QTest::newRow("empty") << "" << QDateTime();
}

void TLDateTest::dateWithMetadataDateString()
{
    QFETCH(QString, text);
    QFETCH(QDateTime, expected);
    const QDateTime date = TLDate::dateWithMetadataDateString(text);
    QCOMPARE(date.isValid(), expected.isValid());
    QCOMPARE(date, expected);
}

void TLDateTest::descriptions_data()
{
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("longFormat");
    QTest::addColumn<QString>("longDateOnly");
    QTest::addColumn<QString>("medium");
    QTest::addColumn<QString>("mediumTimeOnly");
    QTest::addColumn<QString>("shortFormat");
    QTest::addColumn<QString>("shortDateOnly");
    // The medium format leaves out the seconds when it shows date and time, but the form with the
    // time only has them.
    QTest::newRow("English") << "en_US"
                             << "January 5, 2024 3:04:05 PM XYZ"
                             << "January 5, 2024"
                             << "Jan 5, 2024 3:04 PM"
                             << "3:04:05 PM"
                             << "1/5/24 3:04 PM"
                             << "1/5/24";
    QTest::newRow("German") << "de_DE"
                            << "5. Januar 2024 15:04:05 XYZ"
                            << "5. Januar 2024"
                            << "5. Jan. 2024 15:04"
                            << "15:04:05"
                            << "05.01.24 15:04"
                            << "05.01.24";
}

void TLDateTest::descriptions()
{
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    // 12:04:05 UTC is 15:04:05 on the local clock.
    const QDateTime date(QDate(2024, 1, 5), QTime(12, 4, 5), Qt::UTC);
    // QTEST compares with the column of the given name in the current row, so the expected texts
    // need no QFETCH.
    QTEST(TLDate::descriptionWithLongFormat(date), "longFormat");
    QTEST(TLDate::descriptionWithLongFormatDateOnly(date), "longDateOnly");
    QTEST(TLDate::descriptionWithMediumFormat(date), "medium");
    QTEST(TLDate::descriptionWithMediumFormatTimeOnly(date), "mediumTimeOnly");
    QTEST(TLDate::descriptionWithShortFormat(date), "shortFormat");
    QTEST(TLDate::descriptionWithShortFormatDateOnly(date), "shortDateOnly");
}

void TLDateTest::descriptionOfAnInvalidDateIsEmpty()
{
    QVERIFY(TLDate::descriptionWithMediumFormat(QDateTime()).isEmpty());
}

void TLDateTest::descriptionForIPTCDateString_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::newRow("no zone") << "20240105150405"
                             << "Jan 5, 2024 3:04 PM";
    // The time is shown as written and is not converted to the local zone: 15:04 stays 3:04 PM and
    // the offset is only added as text. Minutes appear in it only if they are not zero, as in the
    // next row.
    QTest::newRow("zone east") << "20240105150405+0200"
                               << "Jan 5, 2024 3:04 PM GMT+2";
    QTest::newRow("zone west with minutes") << "20240105150405-0530"
                                            << "Jan 5, 2024 3:04 PM GMT-5:30";
    QTest::newRow("zone zero") << "20240105150405+0000"
                               << "Jan 5, 2024 3:04 PM GMT";
    // The zone part does not begin with a sign, so it is left out while the date is still
    // formatted.
    QTest::newRow("zone not an offset") << "20240105150405Z0200"
                                        << "Jan 5, 2024 3:04 PM";
    // From here on the texts cannot be read as a date in this form and come back unchanged, so the
    // user still sees what was stored.
    QTest::newRow("ten characters") << "2024010515"
                                    << "2024010515";
    QTest::newRow("Exif form of 19 characters") << "2024:01:05 15:04:05"
                                                << "2024:01:05 15:04:05";
    QTest::newRow("impossible date") << "20241305150405"
                                     << "20241305150405";
}

void TLDateTest::descriptionForIPTCDateString()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    // Set again because the last row of the descriptions test leaves German as the default.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(TLDate::descriptionForIPTCDateString(text), expected);
}

// A record holds the seconds since the start of 1904 in its upper 48 bits and fractions of 1/65536
// second in the lower 16.
void TLDateTest::utcDateTimeRecords_data()
{
    QTest::addColumn<QDateTime>("date");
    QTest::addColumn<quint64>("record");
    QTest::addColumn<QDateTime>("readBack");
    const QDateTime y2000(QDate(2000, 1, 1), QTime(0, 0), Qt::UTC);
    // 3,029,529,600 seconds lie between 1904 and 2000.
    QTest::newRow("whole seconds") << y2000 << (quint64(3029529600) << 16) << y2000;
    // Writing keeps the fraction but reading drops it, so the date read back is the whole second.
    QTest::newRow("half a second is half of 65536")
        << y2000.addMSecs(500) << ((quint64(3029529600) << 16) + 32768) << y2000;
    QTest::newRow("one second after 1904") << TLDate::dateForJan1904().addSecs(1) << quint64(65536)
                                           << QDateTime(QDate(1904, 1, 1), QTime(0, 0, 1), Qt::UTC);
    // The unsigned record cannot hold a time before its start. Such a date is written as 0, the
    // same as no date, and 0 reads back as invalid.
    QTest::newRow("before 1904 cannot be written")
        << QDateTime(QDate(1903, 12, 31), QTime(23, 59), Qt::UTC) << quint64(0) << QDateTime();
    QTest::newRow("no date") << QDateTime() << quint64(0) << QDateTime();
}

void TLDateTest::utcDateTimeRecords()
{
    QFETCH(QDateTime, date);
    QFETCH(quint64, record);
    QFETCH(QDateTime, readBack);
    QCOMPARE(TLDate::UTCDateTime(date), record);
    const QDateTime read = TLDate::dateWithUTCDateTime(record);
    QCOMPARE(read.isValid(), readBack.isValid());
    QCOMPARE(read, readBack);
}
