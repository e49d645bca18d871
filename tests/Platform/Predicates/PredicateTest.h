/*
 * Declares the predicate test slots for Qt Test. A slot ending in _data fills the table whose rows
 * the slot of the same name then runs through.
 */
#pragma once

#include <QObject>

class PredicateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void canonicalTextRoundTrips_data();
    void canonicalTextRoundTrips();
    void otherSpellingsReadToCanonicalText_data();
    void otherSpellingsReadToCanonicalText();
    void builtPredicatesRoundTrip();
    void evaluation_data();
    void evaluation();
    void badTextIsReportedNotRead_data();
    void badTextIsReportedNotRead();
    void storedTextIsLimited();
    void formatArgumentsStayConstants();
    void refusedComparisonsMatchNothing();
};
