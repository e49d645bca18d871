#pragma once

#include "Platform/Errors/Error.h"

namespace platform {

// Why requests to a companion failed. Every request in flight when a companion ends gets the
// error that ended it.
class ServiceError
{
public:
    ServiceError() = delete;

    static const QString domain; // "tl.platform.services"

    enum Code : qint64 {
        FailedToStart = 1, // no such executable, or it could not be run
        Crashed = 2,       // the companion exited or was killed while requests were in flight
        TimedOut = 3,      // a request went longer than its inactivity limit without a message
        BadMessage = 4,    // the companion wrote something that is not a well-formed message
        Invalidated = 5,   // the connection was closed by its owner
        BadRequest = 6,    // the request could not be written as a message
    };

    static Error make(Code code, const QString &message);
};

} // namespace platform
