/*
 * Declares the QtTest slots for the metadata tests; notesFromDesktopAttributes runs once per data
 * row.
 */
#pragma once

#include <QObject>

class TLMetadataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsWritesAndRemovesRawBytes();
    void tooLargeValuesFailAndAreLogged();
    void notesFromDesktopAttributes_data();
    void notesFromDesktopAttributes();
    void oneAttributeByItsIndexName();
};
