/*
 * Declares tests of the rendered-file cache: eviction, retries and concurrent asks.
 */
#pragma once

#include <QObject>

class TLRenderedFileCacheTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keepsTheRecentlyUsedWithinItsBudget();
    void unreadableFilesAreTriedAgain();
    void aKeyAskedWhileRenderingWaitsForIt();
};
