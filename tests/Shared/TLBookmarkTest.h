/*
 * Declares a Qt Test class whose slots each set up their own files; displayNames_data fills the
 * rows that displayNames runs through.
 */
#pragma once

#include <QObject>

class TLBookmarkTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void makesAndResolvesBookmarks();
    void movedFileIsStaleAndUpdated();
    void followsADocumentCopiedElsewhere();
    void storedValuesOfAMissingFile();
    void displayNames_data();
    void displayNames();
    void damagedDataIsNotResolvable();
    void relinksByVolumeSearch();
    void volumeSearchStopsWhenCancelled();
};
