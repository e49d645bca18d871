/*
 * Declares the selection tests as private slots, which Qt Test calls itself; operations_data
 * supplies the rows for operations.
 */
#pragma once

#include <QObject>

class CollectionViewSelectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void operations_data();
    void operations();
    void anchorFollowsSingleSelection();
    void shrinkingCountDropsStaleSelection();
    void singleSelectionGrid();
    void layoutOfTinyAndEmptyGrids();
};
