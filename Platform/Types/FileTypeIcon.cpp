/*
 * Finds icons for file types in the icon theme through Qt. A MIME type's lookup starts afresh on
 * each call and may end in a null icon, while the generic document icon is built once and shared
 * by later calls.
 */
#include "Platform/Types/FileTypeIcon.h"

#include <QCoreApplication>
#include <QMimeDatabase>

namespace platform {

QIcon FileTypeIcon::iconForMimeType(const QString &mimeType)
{
    const QMimeType type = QMimeDatabase().mimeTypeForName(mimeType);
    if (!type.isValid() || type.isDefault())
        return QIcon();
    for (const QString &name : {type.iconName(), type.genericIconName()}) {
        if (!name.isEmpty() && QIcon::hasThemeIcon(name))
            return QIcon::fromTheme(name);
    }
    return QIcon();
}

QIcon FileTypeIcon::genericDocumentIcon()
{
    // Kept while the application lives; icon engines must not outlive it.
    static QIcon *icon = nullptr;
    if (!icon) {
        icon = new QIcon(QStringLiteral(":/platform/GenericDocument.svg"));
        for (const char *name : {"text-x-generic", "application-x-generic"}) {
            if (QIcon::hasThemeIcon(QLatin1String(name))) {
                *icon = QIcon::fromTheme(QLatin1String(name));
                break;
            }
        }
        // The pointer goes back to null so that a new application object in the same process
        // builds the icon again.
        qAddPostRoutine([] {
            delete icon;
            icon = nullptr;
        });
    }
    return *icon;
}

} // namespace platform
