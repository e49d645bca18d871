/*
 * Declares the Qt Test slots for text helpers such as movie times, degrees, fractions and
 * character removal. Qt Test runs a slot whose name ends in _data first and feeds its rows to the
 * slot named without the suffix.
 */
#pragma once

#include <QObject>

class TLStringTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    /* Qt Test calls this after each test function, and after each row of a data-driven one. */
    void cleanup();
    void movieTimeTexts_data();
    void movieTimeTexts();
    void displayStringForMovieTimeString_data();
    void displayStringForMovieTimeString();
    void movieTimeValueWithScale_data();
    void movieTimeValueWithScale();
    void stringWithDecimalDegrees_data();
    void stringWithDecimalDegrees();
    void stringWithDerivedFractionForDouble_data();
    void stringWithDerivedFractionForDouble();
    void stringWithTimeRemaining_data();
    void stringWithTimeRemaining();
    void templateImageOfEmptyTextIsEmpty();
    void templateImageHoldsTheTextInBlack();
    void templateImageIsSharpOnHighResolutionScreens();
    void stringByRemovingCharactersInSet_data();
    void stringByRemovingCharactersInSet();
};
