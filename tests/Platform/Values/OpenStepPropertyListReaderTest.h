/*
 * Declares the Qt Test slots for the OpenStep property list reader; a _data slot supplies the rows
 * of its namesake.
 */
#pragma once

#include <QObject>

class OpenStepPropertyListReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void reads_data();
    void reads();
    void refusesBadInput_data();
    void refusesBadInput();
    void refusesDeepNestingWithoutOverflowingTheStack();
    void survivesMutations();
};
