/*
 * Declares one data-driven test: Qt Test runs the second slot once per row that the `_data` slot
 * adds.
 */
#pragma once

#include <QObject>

class MetadataSpliceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rewritesAsTheWholeFileWould_data();
    void rewritesAsTheWholeFileWould();
};
