/*
 * Declares the IndexSet tests; the _data slot supplies rows to addingAndRemoving.
 */
#pragma once

#include <QObject>

class IndexSetTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void addingAndRemoving_data();
    void addingAndRemoving();
    void emptySetAndLimits();
};
