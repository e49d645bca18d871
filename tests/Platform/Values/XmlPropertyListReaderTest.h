/*
 * Declares the Qt Test slots for the XML reader: accepted and refused input, external entities,
 * nesting and damaged files.
 */
#pragma once

#include <QObject>

class XmlPropertyListReaderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsTolerantly_data();
    void readsTolerantly();
    void refusesBadInput_data();
    void refusesBadInput();
    void doesNotLoadExternalEntities();
    void refusesNestingBeyondTheLimit();
    void survivesMutations();
};
