/*
 * Declares the shadow test as a slot for Qt Test.
 */
#pragma once

#include <QObject>

class TLShadowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shadowWithColor();
};
