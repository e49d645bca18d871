/*
 * Turns Qt's standard folder lookup into file URLs, and asks an application's desktop entry
 * whether it takes a type, translating the type identifier to a MIME type first.
 */
#include "Shared/TLURL.h"

#include "Platform/Types/DesktopEntry.h"
#include "Platform/Types/TypeRegistry.h"

using platform::TypeRegistry;

namespace {

QUrl fileURL(const QString &path)
{
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

bool accepts(const QUrl &application, const QString &identifier)
{
    // The test for a local file comes first, so an empty or remote URL is refused without
    // consulting any desktop entry.
    return application.isLocalFile()
           && platform::DesktopEntry::acceptsMimeType(application.toLocalFile(),
                                                      TypeRegistry::preferredMimeType(identifier));
}

} // namespace

QUrl TLURL::fileURLForStandardUserDirectory(QStandardPaths::StandardLocation kind)
{
    return fileURL(QStandardPaths::standardLocations(kind).value(0));
}

QUrl TLURL::fileURLForStandardLocalDirectory(QStandardPaths::StandardLocation kind)
{
    // Index 1 skips the user's folder; value() gives an empty path when the list is shorter.
    return fileURL(QStandardPaths::standardLocations(kind).value(1));
}

bool TLURL::canAcceptImages(const QUrl &application)
{
    return accepts(application, TypeRegistry::jpegType);
}

bool TLURL::canAcceptMovies(const QUrl &application)
{
    return accepts(application, QStringLiteral("com.apple.quicktime-movie"));
}
