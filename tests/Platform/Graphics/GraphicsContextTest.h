/*
 * Qt Test runs these slots, drawsImagesUpright once per row of its data.
 */
#pragma once

#include <QObject>

class GraphicsContextTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fillsInYUpCoordinates();
    void drawsImagesUpright_data();
    void drawsImagesUpright();
    void statesAreBalanced();
};
