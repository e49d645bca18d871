/*
 * Builds the program's errors and makes their texts on demand. The errorWithType() overloads end
 * in the one that fills the user info, which holds at most a file path and an underlying error,
 * never a text. registerTexts() installs a provider for the same domain, and the provider derives
 * description and suggestion from the error's code and user info at each request. It therefore has
 * to be registered before such texts are first asked for.
 */
#include "Tessellaray/Source/Core/TLError.h"

#include "Platform/Bundle/Bundle.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace {

// Fixes the translation context, as the callers have no QObject tr() of their own. Without a
// matching translation, translate() returns the source text.
QString tr(const char *text)
{
    return QCoreApplication::translate("TLError", text);
}

// The name a file manager shows for the file: its last path component.
QString displayName(const QString &path)
{
    return QFileInfo(path).fileName();
}

} // namespace

// Errors are created and the provider is registered under this one value; if the two differed, the
// provider would not be found for these errors.
QString TLError::domain()
{
    return platform::Bundle::identifier();
}

platform::Error TLError::errorWithType(int type)
{
    return errorWithType(type, QString(), platform::Error());
}

platform::Error TLError::errorWithType(int type, const QString &filePath)
{
    return errorWithType(type, filePath, platform::Error());
}

// An empty path or a null underlying error leaves its key out instead of storing an empty entry:
// CouldNotOpen with only "/a/cat.png" gives a user info with one entry, the path.
platform::Error TLError::errorWithType(int type, const QString &filePath,
                                       const platform::Error &underlyingError)
{
    QVariantMap userInfo;
    if (!filePath.isEmpty())
        userInfo.insert(platform::Error::filePathKey, filePath);
    if (!underlyingError.isNull())
        userInfo.insert(platform::Error::underlyingErrorKey, QVariant::fromValue(underlyingError));
    return platform::Error(domain(), type, userInfo);
}

void TLError::registerTexts()
{
    platform::Error::setUserInfoValueProvider(
        domain(), [](const platform::Error &error, const QString &key) -> QVariant {
            if (key == platform::Error::localizedDescriptionKey)
                return localizedDescription(error);
            // An empty suggestion becomes an invalid QVariant, the same answer as for a key not
            // handled here. The description above is passed on even when empty.
            if (key == platform::Error::localizedRecoverySuggestionKey) {
                const QString suggestion = localizedRecoverySuggestion(error);
                return suggestion.isEmpty() ? QVariant() : QVariant(suggestion);
            }
            return QVariant();
        });
}

// Texts that name a file take the last component of the error's path, "cat.png" for "/a/cat.png",
// so errors of those types need a path when they are created.
QString TLError::localizedDescription(const platform::Error &error)
{
    const QString name = displayName(error.filePath());
    switch (error.code()) {
    case ImageNotCreated:
        return tr("Image could not be created.");
    case CreatedWithNewerVersion:
        return tr("\"%1\" could not be opened because it was created with a newer version of "
                  "Tessellaray.")
            .arg(name);
    // Name and reason go into a single arg() call: with chained calls, a file named "50%2.png"
    // would have its own "%2" replaced by the reason.
    case CouldNotOpen:
        // The reason, when one came with the error, follows as its own sentence.
        if (const auto underlying = error.underlyingError(); underlying && !underlying->localizedDescription().isEmpty())
            return tr("\"%1\" could not be opened. %2").arg(name, underlying->localizedDescription());
        return tr("\"%1\" could not be opened.").arg(name);
    case WrongPassword:
        return tr("\"%1\" could not be opened because the correct password was not entered.").arg(name);
    case SlideshowFoundNoItems:
        return tr("The slideshow could not be started because no items were found. Try choosing a "
                  "new source or specifying different options.");
    case UnknownFormat:
        return tr("\"%1\" could not be opened because it's in a format Tessellaray doesn't "
                  "understand.")
            .arg(name);
    case MoveTargetExists:
        return tr("\"%1\" could not be moved because a file with the same name already exists in "
                  "the destination folder.")
            .arg(name);
    case NoSpaceForCopy:
        return tr("\"%1\" could not be copied because there isn't enough free space on the "
                  "destination volume.")
            .arg(name);
    case NoSpaceForFiles:
        return tr("The files could not be copied because there isn't enough free space on the "
                  "destination volume.");
    case DestinationReadOnly:
        return tr("\"%1\" could not be moved because the destination folder is read-only.").arg(name);
    case SlideshowNoAvailableItems:
        return tr("The slideshow could not be started because no items in this browser are "
                  "currently available.");
    case AnimatedGIFTooLong:
        return tr("The animated GIF could not be created because the movie selection is too long.");
    case ExportFailed:
        if (const auto underlying = error.underlyingError())
            return tr("\"%1\" could not be exported: %2").arg(name, underlying->localizedDescription());
        return tr("\"%1\" could not be exported.").arg(name);
    default:
        return QStringLiteral("");
    }
}

QString TLError::localizedRecoverySuggestion(const platform::Error &error)
{
    // The other codes give an empty string, which the provider turns into no value.
    if (error.code() != AnimatedGIFTooLong)
        return QString();
    // The limit is read when the text is requested, not when the error is created; a preference of
    // 30 gives "longer than 30 seconds".
    return tr("Tessellaray can't create animated GIFs longer than %1 seconds. Adjust the selection "
              "and try again.")
        .arg(TLPreferences::intForKey(MovieAnimationMaximumSeconds));
}
