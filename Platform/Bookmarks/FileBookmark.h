#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

#include <optional>

namespace platform {

struct FileFacts;

// A stored reference to a file that finds it again after it moved within its volume and
// keeps enough of the file's facts (name, folder, dates, size, type) to name, date and search
// for it when it no longer resolves. The stored form is a binary property list:
// {"TLBookmark": 1, "path", "name", "parent", "volume" (mount point), "device", "inode",
//  "cdate", "mdate", "amdate", "size", "type"}; dates and size are absent when unknown.
//
// Identity is the inode on the same volume, checked against the birth time where the file
// system keeps one, so a reused inode is not taken for the old file.
//
// Nothing here keeps state; every function may run on any thread.
class FileBookmark
{
public:
    struct Resolution
    {
        QString path;
        bool stale = false; // the file moved, or another file now stands at the stored path
    };

    // How many folder entries a search for a moved file looks at, at most, and how many
    // folders above the stored one it widens to.
    static constexpr int searchLimit = 200000;
    static constexpr int maximumLevelsUp = 2;

    // A bookmark of the existing file or folder at path; nullopt with a message otherwise.
    static std::optional<FileBookmark> fromFile(const QString &path, QString *error = nullptr);
    // A bookmark of a file known only by the absolute path it once had (an older catalog's
    // record of a file that is not there now): it resolves when a file stands at that path
    // again, and is never searched for. nullopt for a path that is not absolute.
    static std::optional<FileBookmark> fromRecordedPath(const QString &path);
    // Reads a stored bookmark; nullopt for anything that is not one (outside data).
    static std::optional<FileBookmark> fromData(const QByteArray &data);
    QByteArray data() const;

    // Finds the file: at its stored path when it is still there, else by its identity in the
    // stored folder and then in up to maximumLevelsUp folders above it (never beyond the
    // volume's top, nor "/" itself), never leaving the volume nor
    // following symbolic links. A volume that is not mounted is not
    // looked at at all (nothing is mounted). nullopt when the file is not found.
    std::optional<Resolution> resolve() const;

    // Whether a file met while searching volumes, described by its facts, is this bookmark's
    // file: a regular file of the stored size and modification date that, on the file system
    // the bookmark was made on, is the same file (the stored inode, and the birth time where
    // the file system keeps one), since a move there keeps both. Files made apart from it
    // (frames written in one go, copies) can share size and dates to the millisecond. On
    // another file system only a copy can be it, and a copy keeps nothing more to compare.
    bool isFoundAs(const FileFacts &facts) const;

    QString path() const { return m_path; }
    QString name() const { return m_name; }
    QString parentPath() const { return m_parent; }
    QString volumeMountPoint() const { return m_volume; }
    // The st_dev of the file system the file was on.
    quint64 device() const { return m_device; }
    QDateTime creationDate() const { return m_creationDate; }
    QDateTime modificationDate() const { return m_modificationDate; }
    QDateTime attributeModificationDate() const { return m_attributeModificationDate; }
    std::optional<quint64> fileSize() const { return m_size; }
    QString typeIdentifier() const { return m_type; }

private:
    bool matches(const QString &candidate) const;
    std::optional<QString> search() const;

    QString m_path;
    QString m_name;
    QString m_parent;
    QString m_volume;
    quint64 m_device = 0;
    quint64 m_inode = 0;
    QDateTime m_creationDate;
    QDateTime m_modificationDate;
    QDateTime m_attributeModificationDate;
    std::optional<quint64> m_size;
    QString m_type;
};

} // namespace platform
