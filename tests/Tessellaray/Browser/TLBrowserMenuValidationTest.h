/*
 * Declares the menu tests; table_data() supplies the rows for table().
 */
#pragma once

#include <QObject>

class TLBrowserMenuValidationTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void table_data();
    void table();
    void labelStates();
};
