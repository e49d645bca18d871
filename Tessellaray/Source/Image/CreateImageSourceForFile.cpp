#include "Tessellaray/Source/Image/CreateImageSourceForFile.h"

platform::ImageSource CreateImageSourceForFile(const QString &path, platform::Error *error)
{
    // The platform's file source already reads by position through the file descriptor, and
    // there is no second reader to fall back to: what it refuses, nothing here can read.
    return platform::ImageSource::fromFile(path, error);
}
