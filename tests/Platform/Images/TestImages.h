#pragma once

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QVariantMap>

namespace platform {
class Bitmap;
}

namespace tl::test {

// Four flat quadrants, so that every corner has its own colour and lossy codecs keep it:
// top-left red, top-right green, bottom-left blue, bottom-right yellow (as seen, rows from the
// top). Alpha is half where asked, in the top-left quadrant only.
QImage quadrants(int width, int height, bool withAlpha = false);

enum Corner { TopLeft, TopRight, BottomLeft, BottomRight };
QColor cornerColor(const QImage &image, Corner corner);
// Whether two colours are within a codec's rounding of each other.
bool nearlyEqual(const QColor &a, const QColor &b, int tolerance = 24);
// The mean difference of the colour channels of two pictures (0 to 255), the second scaled to
// the first's size; 255 when either is null.
double meanDifference(const QImage &a, const QImage &b);

// Encodes through ImageDestination; fails the calling test when that fails.
QByteArray encoded(const QImage &image, const QString &type, const QVariantMap &properties = {});

// Files libvips and Qt make for us: pages of one size, each filled with its own grey level
// (0, 100, 200 ...); PDF pages of different sizes (width 100 + 50 * page points, height 80).
QByteArray multiPageTiff(int pages, int width, int height);
QByteArray animatedGif(int frames, int width, int height);
QByteArray multiPagePdf(int pages);
QByteArray cmykJpeg(int width, int height);

// A PNG chunk: its length, type, body and checksum.
QByteArray pngChunk(const QByteArray &type, const QByteArray &body);

// Damaged and hostile files whose header reads: a PNG claiming width x height RGB pixels with
// one empty row of data; a GIF of 26 bytes whose one frame claims width x height pixels and
// holds no data; a small PNG whose image data has a wrong checksum, or a right checksum over
// a deflate stream that cannot be inflated.
QByteArray pngClaiming(quint32 width, quint32 height);
QByteArray gifClaiming(quint16 width, quint16 height);
QByteArray pngWithBadChecksum();
QByteArray pngWithBrokenDeflate();

} // namespace tl::test
