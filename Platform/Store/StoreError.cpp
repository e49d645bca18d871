/*
 * Builds the Error values that report store failures. make() puts a translated sentence about the
 * failure into the info map, adds the caller's message and the path when they are not empty, and
 * returns them with the domain and code.
 */
#include "Platform/Store/StoreError.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace platform {

const QString StoreError::domain = QStringLiteral("tl.platform.store");

namespace {

QString description(StoreError::Code code, const QString &name)
{
    const char *context = "platform::StoreError";
    switch (code) {
    case StoreError::NotAStore:
        return QCoreApplication::translate(context, "“%1” is not a catalog of this program.").arg(name);
    case StoreError::NewerVersion:
        return QCoreApplication::translate(context, "“%1” was made by a newer version of this program.").arg(name);
    case StoreError::Damaged:
        return QCoreApplication::translate(context, "“%1” is damaged and cannot be read.").arg(name);
    case StoreError::CouldNotOpen:
        return QCoreApplication::translate(context, "“%1” could not be opened.").arg(name);
    case StoreError::CouldNotSave:
        return QCoreApplication::translate(context, "“%1” could not be saved.").arg(name);
    }
    // Reached only by a value outside the enum, since every named code returns above.
    return QString();
}

} // namespace

Error StoreError::make(Code code, const QString &path, const QString &message)
{
    // The sentence shows just the file name, so “/a/b/c.db” reads “c.db”; the full path goes under
    // filePathKey.
    QVariantMap info{{Error::localizedDescriptionKey, description(code, QFileInfo(path).fileName())}};
    if (!message.isEmpty())
        info.insert(Error::localizedRecoverySuggestionKey, message);
    if (!path.isEmpty())
        info.insert(Error::filePathKey, path);
    return Error(domain, code, info);
}

} // namespace platform
