#pragma once

#include <QString>

// The display label of an image property key ("ExposureTime" gives "Exposure Time", "{Exif}"
// gives "Exif") or of an image type identifier ("public.jpeg" gives "JPEG image"). Keys our own
// label table does not know go through the program's translations (context "Localizable");
// what comes back loses a leading "_", and then the braces around a group name.
QString LocalizedImageIOString(const QString &key);
