#pragma once

#include <QSize>
#include <QString>

// Writes a photograph-like JPEG, 6000 x 4000 unless told otherwise (smooth gradients, shapes and
// grain, so that it is about as large as a camera's); seed varies the picture. False when it
// cannot be written.
bool writeGeneratedPhoto(const QString &path, int seed, QSize size = QSize(6000, 4000));

// Fills the folder (made afresh) with count names "photo-NNNN.jpg" for distinct pictures of the
// size, kept in originalsFolder between runs as hard links where the file system allows them
// (copies otherwise). When distinct is less than count, names repeat pictures, so that
// thousands of names fit on a small disk. A few dozen pictures are drawn; the others are drawn
// pictures whose quantization tables are changed a little: they decode to other pixels with
// the same work, and are made at the speed of a copy. False when a picture or a name cannot be
// written.
bool makeGeneratedPhotoFolder(const QString &originalsFolder, const QString &folder, int count, int distinct,
                              QSize size = QSize(6000, 4000));

// The JPEG with its quantization tables' highest-frequency steps raised by amounts that spell
// variant (0 leaves it as it is; up to 2,196 variants differ), or an empty array when it has no
// quantization table of 8-bit steps to change.
QByteArray jpegVariant(const QByteArray &jpeg, int variant);
