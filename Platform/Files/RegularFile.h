#pragma once

#include "Platform/Errors/Error.h"

#include <QString>

class QFile;

namespace platform {

// A user's file opened for reading, but only when it is a regular file. Whatever opens a file
// the user named (a document, a catalog, a soundtrack, a file handed over by the desktop) goes
// through here first, so that a named pipe, a socket, a device or a folder is refused with a
// message instead of being read: opening a pipe waits for a writer and reading a device never
// ends, and either would freeze whoever asked. The file is opened without waiting (O_NONBLOCK)
// and examined on the open descriptor (fstat), so what was examined is what gets read.
//
// Libraries that open files themselves (images, movies, stores) are asked only after check()
// has accepted the path. Every function may run on any thread.
class RegularFile
{
public:
    enum class Refusal {
        None,
        Missing,      // nothing there, or a link that leads nowhere
        NoPermission,
        LinkLoop,
        Folder,
        NamedPipe,
        Socket,
        Device,
        Unreadable,   // any other failure to open
    };

    explicit RegularFile(const QString &path);
    ~RegularFile();
    RegularFile(RegularFile &&other) noexcept;
    RegularFile &operator=(RegularFile &&other) = delete;
    RegularFile(const RegularFile &) = delete;
    RegularFile &operator=(const RegularFile &) = delete;

    bool isOpen() const { return m_descriptor >= 0; }
    Refusal refusal() const { return m_refusal; }
    QString path() const { return m_path; }
    qint64 size() const { return m_size; }
    // The open descriptor (blocking again, positioned at the start); -1 when refused.
    int descriptor() const { return m_descriptor; }
    // Hands the descriptor to a QFile for reading; the QFile closes it. False when refused.
    [[nodiscard]] bool moveInto(QFile &file);
    // A path that opens this very file again, whatever has been put at the path since
    // (/proc/self/fd/N), for a library that takes only paths; valid while this object keeps
    // the descriptor. The path itself when the system offers no such path; empty when refused.
    QString descriptorPath() const;

    // Why the file was refused, as the end of a sentence ("it is a named pipe, not a file");
    // empty when it was not.
    QString reason() const;
    // A document-reading error naming the file and the reason; a null error when not refused.
    Error error() const;

    // Opens, examines and closes: the error of a path that is no readable regular file, or a
    // null error.
    [[nodiscard]] static Error check(const QString &path);

    // Reads up to `size` bytes at `offset` of an open descriptor without moving its position,
    // going on after a signal breaks in and after a short read: fewer bytes only where the file
    // ends. The count read, or -1 (errno set) when the file cannot be read there.
    static qint64 readAt(int descriptor, void *buffer, qint64 size, qint64 offset);

private:
    QString m_path;
    int m_descriptor = -1;
    qint64 m_size = 0;
    Refusal m_refusal = Refusal::Unreadable;
};

} // namespace platform
