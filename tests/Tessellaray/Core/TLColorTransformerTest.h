/*
 * Declares the Qt Test slots for converting colours to text and back.
 */
#pragma once

#include <QObject>

class TLColorTransformerTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void colorFromString_data();
    void colorFromString();
    void stringFromColor_data();
    void stringFromColor();
    void textsAndColorsRoundTrip();
};
