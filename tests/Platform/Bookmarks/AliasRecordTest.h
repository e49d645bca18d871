/*
 * Declares the QtTest slots for alias records and their bookmarks.
 */
#pragma once

#include <QObject>

class AliasRecordTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordedPaths_data();
    void recordedPaths();
    void bookmarksFindTheTarget();
};
