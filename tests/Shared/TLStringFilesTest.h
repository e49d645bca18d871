/*
 * Declares slots that Qt Test finds by name: a data slot must be called like its test plus
 * `_data`, or its rows are not used.
 */
#pragma once

#include <QObject>

// The file-type, path and volume operations of TLString.
class TLStringFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void typeStrings_data();
    void typeStrings();
    void osTypes_data();
    void osTypes();
    void animatedGifs_data();
    void animatedGifs();
    void relativePaths_data();
    void relativePaths();
    void uniqueNamesAreReserved();
    void numericCompare();
    void displayPaths();
    void volumesOfLocalPaths();
    void sizesOnDisk();
};
