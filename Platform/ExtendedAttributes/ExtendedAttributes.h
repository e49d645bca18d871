#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace platform {

// Named extended attributes of files, kept in Linux's "user." namespace: callers give the
// plain name ("com.tessellaray.Tessellaray.Rating", "xdg.comment") and the "user." prefix is
// added here. Values are raw bytes. Symbolic links are followed. Every function may run on any
// thread.
class ExtendedAttributes
{
public:
    enum class Failure {
        None,
        Absent,       // no such attribute (or, for reading, no such file)
        TooLarge,     // the value is larger than the file system keeps (E2BIG, or ENOSPC on ext4)
        NotSupported, // the file system keeps no user attributes
        Permission,   // not allowed for this user
        Other,
    };

    ExtendedAttributes() = delete;

    // The longest value we read; longer values count as unreadable (Failure::Other).
    static constexpr qsizetype maximumValueLength = 16 * 1024 * 1024;

    // An empty value is an empty (non-null) QByteArray; nullopt when it cannot be read.
    static std::optional<QByteArray> read(const QString &path, const QString &name,
                                          Failure *failure = nullptr);
    // Several attributes with one look at the file's list of names, so that a file without
    // them (most files) costs one call: one value per name, in order, nullopt for one the file
    // does not have or that cannot be read.
    static QList<std::optional<QByteArray>> readEach(const QString &path, const QStringList &names);
    // The same for an entry of an open folder, looked up from the folder rather than from the
    // root, for walks that keep their folders open; path is the entry's whole path, used where
    // the kernel cannot look attributes up relative to a folder. Empty when the file has none
    // of the names.
    static QList<std::optional<QByteArray>> readEachAt(int folderDescriptor, const char *entryName,
                                                       const QString &path, const QStringList &names);
    // Creates the attribute or replaces its whole value.
    [[nodiscard]] static bool write(const QString &path, const QString &name, const QByteArray &value,
                      Failure *failure = nullptr);
    // False also when there was no such attribute (Failure::Absent): a caller that only wants it
    // gone may ignore the answer.
    static bool remove(const QString &path, const QString &name, Failure *failure = nullptr);
    // The plain names (without "user.") of the file's user attributes.
    static QStringList names(const QString &path, Failure *failure = nullptr);

    // Whether the file system holding the path keeps user attributes: writes and removes a
    // probe attribute on it.
    static bool isSupported(const QString &path);
};

} // namespace platform
