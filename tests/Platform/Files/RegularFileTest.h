/*
 * Declares one data-driven test: readAt runs once per row.
 */
#pragma once

#include <QObject>

class RegularFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readAt_data();
    void readAt();
};
