#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// A PNG or JPEG file seen as the small part that holds its metadata and the bulk of its
// image data. The metadata writer rewrites the small part in memory, with the image data
// stood in for by a few bytes it copies as they are; the new file is that part with the
// image data copied back in blocks in place of the stand-in. A file of hundreds of megabytes
// then costs its metadata in memory, not its size.
class MetadataSplice
{
public:
    // Null when the file is neither a PNG nor a JPEG whose layout reads (the caller then
    // rewrites the whole file as before).
    static std::optional<MetadataSplice> ofFile(const QString &path);

    // The file's metadata part, with the stand-in for its image data.
    const QByteArray &excerpt() const { return m_excerpt; }

    enum class Result { Written, StandInMoved, Failed };
    // Writes `rewritten` (the excerpt after the metadata writer) with the image data back in
    // place of its stand-in over the file, through a temporary beside it. StandInMoved, with
    // the file untouched, when the stand-in is not where the layout needs it (the writer did
    // something this splice cannot follow); Failed, with the reason, when the disk refused.
    Result write(const QByteArray &rewritten, QString *message) const;

private:
    QString m_path;
    QByteArray m_excerpt;
    QByteArray m_standIn;
    qint64 m_dataStart = 0;
    qint64 m_dataEnd = 0;
    // A JPEG's scan runs to the end of the file: its stand-in closes the rewritten part.
    bool m_standInEnds = false;
};

} // namespace platform
