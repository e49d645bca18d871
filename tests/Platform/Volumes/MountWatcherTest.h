/*
 * Qt Test runs each private slot here as a separate test.
 */
#pragma once

#include <QObject>

class MountWatcherTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void changesArePostedPerMount();
    void watchesTheKernelsTable();
};
