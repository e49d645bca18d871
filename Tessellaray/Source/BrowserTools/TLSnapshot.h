#pragma once

#include <QDateTime>
#include <QImage>
#include <QList>
#include <QString>

class TLBrowserDocument;

namespace platform {
class Window;
}

// The snapshot of the open windows: a new untitled browser with one item per document window
// that agrees to be in it, in front-to-back order, with the picture of those windows as its
// thumbnail, the moment as its snapshot date and a name made of that moment and the count.
// Main thread only.
class TLSnapshot
{
public:
    TLSnapshot() = delete;

    // The program's shown windows whose controllers agree, front to back.
    static QList<platform::Window *> windowsToSnapshot();
    static bool canTakeSnapshot();
    // Makes and shows the snapshot browser; null when nothing agrees or no browser can be made.
    static TLBrowserDocument *takeSnapshot();

    // "<short date and time> (n Items)", with "/" as "-" and ":" as "." so that the name can be
    // a file name.
    static QString suggestedName(const QDateTime &date, qsizetype count);
    // The windows as the screen shows them; where the desktop cannot be read, a picture drawn
    // from the windows themselves, each at its place, the front one on top. Null without
    // windows.
    static QImage pictureOfWindows(const QList<platform::Window *> &windows);
    // JPEG data of the picture fitted into 512 × 512 (scaled up or down, keeping its shape).
    static QByteArray thumbnailData(const QImage &picture, float quality);
};
