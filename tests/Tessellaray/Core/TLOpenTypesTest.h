/*
 * Declares slots that Qt Test runs in declaration order, initTestCase() once before the rest; each
 * `_data` slot supplies the rows for the slot it is named after.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLOpenTypesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void candidatesByTypeSet_data();
    void candidatesByTypeSet();
    void candidatesByLabelAndRating_data();
    void candidatesByLabelAndRating();
    void candidatesWithKnownValues();
    void typeTables();
    void supertypes_data();
    void supertypes();
    void storedFormRoundTrips();
    void labelFilterSwitch();

private:
    QTemporaryDir m_folder;
};
