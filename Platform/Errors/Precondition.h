#pragma once

#include <QString>

#include <functional>

class QLoggingCategory;

namespace platform {

// What a caller must hold to before a call may go ahead. A broken precondition is a fault of
// the caller, not of the user: the program logs it and refuses the call, so that one fault
// does not spoil what comes after, while tests install a failure handler that fails the
// running test, so the fault never goes unnoticed there.
//
//     if (!valid)
//         return Precondition::fail(lcDefaults(), QStringLiteral("setObject: ...")); // refused
//
// Both functions may be called from any thread.
class Precondition
{
public:
    using FailureHandler = std::function<void(const QString &message)>;

    // Logs the message as a warning of the category, then calls the failure handler.
    static void fail(const QLoggingCategory &category, const QString &message);

    // The handler called by every later failure; an empty one leaves only the log line.
    // Answers the handler it replaces.
    static FailureHandler setFailureHandler(FailureHandler handler);
};

} // namespace platform
