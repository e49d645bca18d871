#pragma once

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MovieExportSettings.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace platform {

// Writes an edit list of segments of local movie files as one self-contained movie. When every
// segment starts and ends on a key frame of its file (or at the file's end) and all files carry
// the same codec parameters, the compressed streams are copied as they are; otherwise the video
// is encoded again as H.264 and the sound as AAC (so too when the container the path asks for
// cannot hold the files' pictures or sound as they are). A saved movie keeps every picture,
// sound and subtitle track of its files with their languages, names and flags, and the first
// file's tags; subtitles the container cannot hold are turned into its own text subtitles, and
// a track that cannot be written at all fails the save before anything is written. An export
// keeps one picture and one sound track. Used by MovieAsset; may run on any thread.
class MovieWriter
{
public:
    enum class Result { Written, Failed, Cancelled };

    MovieWriter(const QStringList &sourcePaths, const QList<MovieSegment> &segments);

    // Chapters on the movie's timeline that a saved movie carries (not exports); none by default.
    void setChapters(const QList<MovieChapter> &chapters) { m_chapters = chapters; }

    MovieAsset::WriteMethod method() const;
    Result write(const QString &path, const MovieAsset::Progress &progress, QString *message) const;
    // Encodes the movie again with the settings, as MPEG-4; nothing is copied as it is.
    Result exportMovie(const QString &path, const MovieExportSettings &settings, const MovieAsset::Progress &progress,
                       QString *message) const;

private:
    // Whether the container the path asks for holds every picture and sound track of the
    // files as it is.
    bool containerTakesPicturesAndSound(const QString &path) const;

    QStringList m_sources;
    QList<MovieSegment> m_segments;
    QList<MovieChapter> m_chapters;
};

} // namespace platform
