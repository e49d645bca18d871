#pragma once

#include <QSize>
#include <QString>

// Writes a photograph-like JPEG, 6000 x 4000 unless told otherwise (smooth gradients, shapes and
// grain, so that it is about as large as a camera's); seed varies the picture. False when it
// cannot be written.
bool writeGeneratedPhoto(const QString &path, int seed, QSize size = QSize(6000, 4000));

// Fills the folder (made afresh) with count names "photo-NNNN.jpg" for distinct generated
// pictures of the size, kept in originalsFolder between runs: hard links where the file system
// allows them, so that thousands fit on a small disk, copies otherwise. False when a picture
// or a name cannot be written.
bool makeGeneratedPhotoFolder(const QString &originalsFolder, const QString &folder, int count, int distinct,
                              QSize size = QSize(6000, 4000));
