// The conversion of older catalog files into new browsers.

#include "Tessellaray/Source/Browser/TLBrowserDocument.h"

#include "Tessellaray/Source/Browser/TLLegacyBrowserImporter.h"

#include <QFileInfo>
#include <QUrl>

bool TLBrowserDocument::readLegacyFileAtURL(const QUrl &url, platform::Error *error)
{
    const QString path = url.toLocalFile();
    // The conversion is no step the person could undo.
    setUndoEnabled(false);
    TLLegacyBrowserImporter importer(*this);
    const bool read = importer.importFileAtPath(path, error);
    setUndoEnabled(true);
    // Converted or not, the browser has never been saved.
    markChanged();
    if (read) {
        setSuggestedName(tr("%1 [%2]").arg(QFileInfo(path).completeBaseName(), tr("Converted")));
        setLegacyFile(true);
    }
    return read;
}
