/*
 * Declares the slots that Qt Test runs with broken metadata.
 */
#pragma once

#include <QObject>

class MutatedMetadataTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void mutatedDictionariesGiveRowsNeverACrash();
    void hostileValues_data();
    void hostileValues();
};
