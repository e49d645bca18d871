#pragma once

#include <QIcon>
#include <QString>

namespace platform {

// Icons of file types from the desktop's icon theme. Main thread only.
class FileTypeIcon
{
public:
    // The theme's icon for a MIME type: its own icon name, then its generic icon name. Null
    // when the theme has neither, or for a type the MIME database does not know or only
    // knows as plain data.
    static QIcon iconForMimeType(const QString &mimeType);

    // The generic document: the theme's icon when it has one, else the one we ship (a
    // headless machine has no theme). The same icon (equal cache keys) on every call.
    static QIcon genericDocumentIcon();
};

} // namespace platform
