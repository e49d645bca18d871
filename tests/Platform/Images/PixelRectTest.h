/*
 * Declares the pixel rectangle tests, a table with its test and a cropping check.
 */
#pragma once

#include <QObject>

class PixelRectTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowOrder_data();
    void rowOrder();
    void croppingKeepsTheCornerThatWasAskedFor();
};
