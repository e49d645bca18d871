/*
 * Declares the slots that Qt Test calls for drags and drops on the browser grid; movesForDrop
 * takes its rows from movesForDrop_data.
 */
#pragma once

#include <QObject>

class TLBrowserDraggingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();
    void movesForDrop_data();
    void movesForDrop();
    void dragWithinTheGrid();
    void dragWhileAFilterHidesItems();
    void sortedGridTakesDropsAtTheEnd();
    void itemsCopiedFromAnotherBrowser();
    void droppedFiles();
    void documentWindowDrop();
};
