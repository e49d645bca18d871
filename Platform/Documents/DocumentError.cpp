/*
 * Builds the errors that document code reports, each made of the shared domain, a code and an info
 * map. The text is the caller's message if there is one, else a translated sentence chosen by the
 * code.
 */
#include "Platform/Documents/DocumentError.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace platform {

const QString DocumentError::domain = QStringLiteral("tl.platform.documents");

namespace {

QString standardDescription(DocumentError::Code code, const QString &path)
{
    // Only the last component is shown to the user: "/tmp/clip.txt" reads as "clip.txt". The full
    // path travels in the error's info instead.
    const QString name = path.isEmpty() ? QString() : QFileInfo(path).fileName();
    // Translations are looked up by this context together with the English text, so changing
    // either one loses the existing translations.
    const char *context = "platform::DocumentError";
    switch (code) {
    case DocumentError::FileReadNoSuchFile:
        return QCoreApplication::translate(context,
                                           "The file “%1” couldn't be opened because there is no such file.")
            .arg(name);
    case DocumentError::FileReadNoPermission:
        return QCoreApplication::translate(
                   context, "The file “%1” couldn't be opened because you don't have permission to view it.")
            .arg(name);
    case DocumentError::FileReadCorruptFile:
        return QCoreApplication::translate(
                   context, "The file “%1” couldn't be opened because it isn't in the correct format.")
            .arg(name);
    case DocumentError::FileReadUnsupportedType:
        return QCoreApplication::translate(
                   context, "The file “%1” couldn't be opened because this kind of file is not supported.")
            .arg(name);
    case DocumentError::FileReadUnknown:
        return QCoreApplication::translate(context, "The file “%1” couldn't be opened.").arg(name);
    case DocumentError::FileWriteNoPermission:
        return QCoreApplication::translate(
                   context, "The file “%1” couldn't be saved because you don't have permission.")
            .arg(name);
    case DocumentError::FileWriteUnsupportedType:
        return QCoreApplication::translate(context, "The file “%1” couldn't be saved in this format.")
            .arg(name);
    case DocumentError::FileWriteUnknown:
        return QCoreApplication::translate(context, "The file “%1” couldn't be saved.").arg(name);
    case DocumentError::UserCancelled:
        // This text has no %1, hence no arg() call.
        return QCoreApplication::translate(context, "The operation was cancelled.");
    }
    // Reached by a code without a case above, so a new Code needs its own case or its errors carry
    // an empty description.
    return QString();
}

} // namespace

Error DocumentError::make(Code code, const QString &path, const QString &message)
{
    QVariantMap info{
        {Error::localizedDescriptionKey, message.isEmpty() ? standardDescription(code, path) : message}};
    // The path key is left out when there is no path, as for an untitled document.
    if (!path.isEmpty())
        info.insert(Error::filePathKey, path);
    return Error(domain, code, info);
}

} // namespace platform
