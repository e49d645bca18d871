/*
 * Declares one data-driven slot, fed by the rows of its `_data` slot.
 */
#pragma once

#include <QObject>

class TLOptionFormTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void controlsShowTheOptionsByKey_data();
    void controlsShowTheOptionsByKey();
};
