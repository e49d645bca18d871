#pragma once

#include <QString>

#include <memory>

class QTemporaryDir;

// The temporary folders the program keeps its movie copies in. Each is named after the
// process that made it (its id and start time), so that a later start tells the folders of
// a program that was killed (or crashed) from those of one still running, which may be this
// program under another name or another user's; only the former are ever removed.
class TLTemporaryMovieFolder
{
public:
    TLTemporaryMovieFolder() = delete;

    // A new folder of this process's in the base folder (the temporary folder when empty);
    // invalid when it could not be made. It goes with the object.
    static std::unique_ptr<QTemporaryDir> make(const QString &base = QString());
    // Removes the folders in the base folder (the temporary folder when empty) that
    // processes no longer running made, of this user only; answers how many went.
    static int removeLeftovers(const QString &base = QString());
};
