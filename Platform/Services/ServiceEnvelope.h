#pragma once

#include <QString>

namespace platform {

// The keys and kinds of the envelope every message between the program and a companion
// travels in: {"kind", "id", "body"}. The program sends "request" and "cancel"; the companion
// answers "reply" (one of several), "final" (the last reply; the request is then done) and
// "message" (a message of its own, about a request when its "id" names one, else 0).
namespace ServiceEnvelope {

inline const QString kindKey = QStringLiteral("kind");
inline const QString idKey = QStringLiteral("id");
inline const QString bodyKey = QStringLiteral("body");

inline const QString requestKind = QStringLiteral("request");
inline const QString cancelKind = QStringLiteral("cancel");
inline const QString replyKind = QStringLiteral("reply");
inline const QString finalKind = QStringLiteral("final");
inline const QString messageKind = QStringLiteral("message");

} // namespace ServiceEnvelope

} // namespace platform
