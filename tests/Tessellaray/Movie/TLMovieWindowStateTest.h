/*
 * Declares the Qt Test slots for reading and writing movie window state.
 */
#pragma once

#include <QObject>

class TLMovieWindowStateTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void valuesOfTheWrongTypeAreLeftOut();
    void aStateReadsBackAsWritten();
};
