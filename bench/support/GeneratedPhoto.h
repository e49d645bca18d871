#pragma once

#include <QSize>
#include <QString>

// Writes a photograph-like JPEG, 6000 x 4000 unless told otherwise (smooth gradients, shapes and
// grain, so that it is about as large as a camera's); seed varies the picture. False when it
// cannot be written.
bool writeGeneratedPhoto(const QString &path, int seed, QSize size = QSize(6000, 4000));
