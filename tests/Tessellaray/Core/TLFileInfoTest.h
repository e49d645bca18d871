/*
 * Declares the Qt Test slots for file information snapshots.
 */
#pragma once

#include <QObject>

class TLFileInfoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void describesAnExistingFile();
    void missingFileGivesDefaults();
    void notesOnlyWhenCollected();
};
