#pragma once

#include <QByteArray>
#include <QString>

// Reads an ".asx" playlist (XML: <asx><entry><ref href="..."/></entry>...</asx>, element and
// attribute names in any case) for the one thing the program takes from it: the first entry
// that names a local file.
//
// The file is outside input and is read with limits: at most maximumBytes and maximumDepth
// levels of elements; a document type declaration (and with it every entity declaration,
// internal or external) refuses the file; entries with a network address (any scheme but
// "file") are passed over, as are other playlists and files that do not exist.
class TLAsxPlaylist
{
public:
    static constexpr qint64 maximumBytes = 1 << 20;
    static constexpr int maximumDepth = 16;

    TLAsxPlaylist() = delete;

    // The absolute path of the first entry naming an existing local file, relative paths
    // taken from the playlist's folder; empty when there is none or the file is refused.
    static QString firstLocalEntry(const QString &playlistPath);
    static QString firstLocalEntry(const QByteArray &content, const QString &folder);
};
