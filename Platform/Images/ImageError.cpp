/*
 * Packs an image failure into an Error whose info carries the file path key only when a path was
 * given.
 */
#include "Platform/Images/ImageError.h"

namespace platform {

const QString ImageError::domain = QStringLiteral("tl.platform.images");

Error ImageError::make(Code code, const QString &message, const QString &path)
{
    QVariantMap info{{Error::localizedDescriptionKey, message}};
    if (!path.isEmpty())
        info.insert(Error::filePathKey, path);
    return Error(domain, code, info);
}

} // namespace platform
