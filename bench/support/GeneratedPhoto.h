#pragma once

#include <QString>

// Writes a photograph-like 6000 x 4000 JPEG (smooth gradients, shapes and grain, so that it is
// about as large as a camera's); seed varies the picture. False when it cannot be written.
bool writeGeneratedPhoto(const QString &path, int seed);
