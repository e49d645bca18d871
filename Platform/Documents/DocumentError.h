#pragma once

#include "Platform/Errors/Error.h"

namespace platform {

// Failures of reading, writing and opening documents. The codes follow the generic file
// errors callers already know (512 is "the file could not be written").
class DocumentError
{
public:
    DocumentError() = delete;

    static const QString domain; // "tl.platform.documents"

    enum Code : qint64 {
        FileReadUnknown = 256,
        FileReadCorruptFile = 259,
        FileReadNoSuchFile = 260,
        FileReadNoPermission = 257,
        FileReadUnsupportedType = 262,
        FileWriteUnknown = 512,
        FileWriteNoPermission = 513,
        FileWriteUnsupportedType = 518,
        UserCancelled = 3072,
    };

    // An error of this domain for the file; the description is the standard text of the code
    // unless a message is given.
    static Error make(Code code, const QString &path, const QString &message = {});
};

} // namespace platform
