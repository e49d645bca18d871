/*
 * Declares the Qt Test slots for reading and writing property lists in general: round trips,
 * fixture files, refusals, the depth limit and file replacement. A _data slot runs before its
 * namesake and supplies its rows.
 */
#pragma once

#include <QObject>

class PropertyListTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTripKeepsValuesAndTypes_data();
    void roundTripKeepsValuesAndTypes();
    void readsIntegersOfEveryWidthAsQint64();
    void binaryKeepsMilliseconds();
    void readsFilesOfAnotherWriter_data();
    void readsFilesOfAnotherWriter();
    void readsKeyedArchiveReferences();
    void writersRefuseUnsupportedValues_data();
    void writersRefuseUnsupportedValues();
    void writersKeepToTheDepthLimit();
    void writeFileReplacesAtomically();
    void failedWriteFileLeavesTheOldFile();
};
