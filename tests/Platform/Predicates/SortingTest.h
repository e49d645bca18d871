/*
 * Declares the sorting tests; comparators() runs once for each row from comparators_data().
 */
#pragma once

#include <QObject>

class SortingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void comparators_data();
    void comparators();
    void laterDescriptorsBreakTies();
};
