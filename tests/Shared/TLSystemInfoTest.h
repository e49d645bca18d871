/*
 * Declares the Qt Test slots for system descriptions; a _data slot supplies the rows of its
 * namesake.
 */
#pragma once

#include <QObject>

class TLSystemInfoTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void cleanup();
    void hasRetinaDisplay_data();
    void hasRetinaDisplay();
    void gpuName_data();
    void gpuName();
    void gpuNameIsKeptOnceFound();
    void machineString_data();
    void machineString();
    void operatingSystemVersion_data();
    void operatingSystemVersion();
};
