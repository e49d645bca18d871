#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

namespace platform {

// The alias records by which older Mac files pointed at other files (always big-endian): a
// fixed head (version 2, or version 3 of later systems) followed by tagged parts. Linux has
// no alias manager, so only what finds the file again is read: the path it had (its POSIX
// path and the mount point of its volume, or else its colon-separated path), and how many
// folders up the target and the file holding the alias met, for finding the target beside a
// moved catalog.
class AliasRecord
{
public:
    // nullopt when the data is no alias record of version 2 or 3, or names no path.
    static std::optional<AliasRecord> fromData(const QByteArray &data);

    // The target's absolute path when the alias was made.
    QString recordedPath() const { return m_recordedPath; }
    bool isFolder() const { return m_folder; }

    // The target as the file at relativeToPath (the file that holds the alias) would reach
    // it if both moved together; empty when the record does not say.
    QString relativePath(const QString &relativeToPath) const;

    // A bookmark (FileBookmark data) of the target: the file at the recorded path, else the
    // file at the relative path, else a bookmark of the recorded path alone, which also comes
    // back in *storedPath so that relinking can look for it. Null when the data is no alias
    // record.
    static QByteArray bookmarkWithAliasData(const QByteArray &data, const QString &relativeToPath,
                                            QString *storedPath);

private:
    QString m_recordedPath;
    bool m_folder = false;
    qint16 m_levelsFrom = -1;
    qint16 m_levelsTo = -1;
};

} // namespace platform
