#pragma once

#include "Platform/Errors/Error.h"
#include "Platform/Images/ImageSource.h"

#include <QString>

// Opens a still-image file for decoding. The decoder reads the bytes at the positions it asks
// for, so the file is never loaded whole; it stays open only while a decode runs. Null, with
// the reason in error, for a missing or empty file or one that holds no image we read.
platform::ImageSource CreateImageSourceForFile(const QString &path, platform::Error *error = nullptr);
