/*
 * Wraps a code and a readable message into an Error under one shared domain.
 */
#include "Platform/Services/ServiceError.h"

namespace platform {

const QString ServiceError::domain = QStringLiteral("tl.platform.services");

Error ServiceError::make(Code code, const QString &message)
{
    return Error(domain, code, {{Error::localizedDescriptionKey, message}});
}

} // namespace platform
