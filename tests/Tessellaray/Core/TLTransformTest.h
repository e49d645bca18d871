/*
 * Declares the transform tests as private slots; Qt Test calls those ending in _data to fill the
 * rows of their namesakes.
 */
#pragma once

#include <QObject>

class TLTransformTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void embeddedOrientations_data();
    void embeddedOrientations();
    void rotateByStaysInRange();
    void invertUndoesTheTransform();
    void removeTransformations();
    void affineTransformAboutOrigin();
    void nonSquarePixelsAreScaledOnce_data();
    void nonSquarePixelsAreScaledOnce();
};
