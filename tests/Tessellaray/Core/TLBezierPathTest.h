/*
 * Declares the Qt Test slots for paths and glossy fills.
 */
#pragma once

#include <QObject>

class TLBezierPathTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void halfRoundRect_data();
    void halfRoundRect();
    void glossyFillsStayInside();
};
