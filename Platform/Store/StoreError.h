#pragma once

#include "Platform/Errors/Error.h"

namespace platform {

// Failures of opening, reading and saving stores.
class StoreError
{
public:
    StoreError() = delete;

    static const QString domain; // "tl.platform.store"

    enum Code : qint64 {
        // Not a store of ours: another program's SQLite file, or no SQLite file at all.
        NotAStore = 1,
        // Written by a later version of the program, with a schema this one does not know.
        NewerVersion = 2,
        // Ours, but damaged: a table, a column or the file itself is not what it must be.
        Damaged = 3,
        CouldNotOpen = 4,
        CouldNotSave = 5,
    };

    // The message says what went wrong; the description names the file.
    static Error make(Code code, const QString &path, const QString &message = {});
};

} // namespace platform
