#pragma once

#include <QList>
#include <QString>

namespace platform {

// The track headers ("tkhd" boxes) of a QuickTime or MPEG-4 file written by this program.
// FFmpeg's muxer turns on the first track of each kind when the movie asks for none of that
// kind, so a subtitle track that is off in the source would show in the saved file: the flag is
// put right in the finished file. Every length is checked against the box that holds it; a
// file whose boxes do not add up is left as it is.
class QuickTimeTrackHeaders
{
public:
    QuickTimeTrackHeaders() = delete;

    // Clears the "enabled" flag of the tracks with these track IDs; false with the reason in
    // message when the file cannot be read or written, or holds no movie box.
    [[nodiscard]] static bool disableTracks(const QString &path, const QList<quint32> &trackIDs, QString *message);
};

} // namespace platform
