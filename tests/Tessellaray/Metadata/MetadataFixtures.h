#pragma once

#include <QByteArray>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

namespace tl::test {

// Ordered display rows as lines "key | name | text" ("| name | title" for a group's title
// row, "—" for the row between groups), so tests compare whole tables at once.
QStringList rowTable(const QVariantList &rows);
// A property dictionary as sorted lines "group/key | name | text | value"; rows of the top
// level have no "group/".
QStringList propertyTable(const QVariantMap &properties);

// A camera JPEG of 16 by 12 pixels written with Exif, TIFF, GPS and IPTC metadata and a
// resolution of 300 dpi.
QByteArray cameraJpeg();
// The properties of a camera JPEG written with Exif, TIFF, GPS and IPTC metadata and a
// resolution of 300 dpi, as the image source reads them back.
QVariantMap cameraJpegProperties();
// A movie's metadata dictionary as the thumbnail service files it: two tracks, length, frame
// rate, device, location and album tags.
QVariantMap movieMetadata();

} // namespace tl::test
