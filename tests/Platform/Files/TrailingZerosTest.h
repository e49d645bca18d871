/*
 * Declares one data-driven test: start runs once per row.
 */
#pragma once

#include <QObject>

class TrailingZerosTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void start_data();
    void start();
};
