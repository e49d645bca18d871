/*
 * Declares the Qt Test slots for browser file commands, with shared setup and cleanup.
 */
#pragma once

#include <QObject>

class TLBrowserControllerFilesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void trashAndRestoreWithUndoAndRedo();
    void duplicatesAreShownSortedBySize();
    void deleteAndSummariesFromTheMenus();
};
