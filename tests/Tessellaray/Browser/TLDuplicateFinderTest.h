/*
 * Declares the Qt Test slots for finding files of equal contents.
 */
#pragma once

#include <QObject>

class TLDuplicateFinderTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsFilesOfEqualContents_data();
    void findsFilesOfEqualContents();
    void cancelledReadsFindNothing();
};
