/*
 * Recognises browser files by extension or by leading bytes, and translates between folder-walk
 * sort codes and the browser's sort criteria. The functions keep no state between calls.
 */
#include "Tessellaray/Source/Core/TLDocumentTypes.h"

#include "Platform/Files/RegularFile.h"
#include "Platform/Types/TypeRegistry.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

const QString TLDocumentTypes::browserDocumentClass = QStringLiteral("TLBrowserDocument");
const QString TLDocumentTypes::imageDocumentClass = QStringLiteral("TLImageDocument");
const QString TLDocumentTypes::movieDocumentClass = QStringLiteral("TLMovieDocument");
const QString TLDocumentTypes::folderType = QStringLiteral("fold");

bool TLDocumentTypes::isBrowserDocumentAtURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    // Only the part after the last dot counts, in any case: "a.b.BRSR" gives "brsr".
    const QString extension = QFileInfo(url.toLocalFile()).suffix().toLower();
    return extension == QLatin1String("brsr") || extension == QLatin1String("sshw");
}

bool TLDocumentTypes::isLegacyBrowserDocumentAtURL(const QUrl &url)
{
    if (!url.isLocalFile())
        return false;
    platform::RegularFile opened(url.toLocalFile());
    QFile file;
    if (!opened.moveInto(file))
        return false;
    const QByteArray head = file.read(4);
    // A file shorter than four bytes gives a shorter array, which equals none of these.
    return head == "BRSR" || head == "RSRB" || head == "sNAP" || head == "PANs";
}

QStringList TLDocumentTypes::movieReadableTypes()
{
    return platform::TypeRegistry::readableMovieTypes();
}

qint32 TLSortCriterionForSortingCode(int sorting)
{
    switch (sorting) {
    case 1:
    case 2:
        return 1;
    case 3:
    case 4:
        return 2;
    case 5:
    case 6:
        return 5;
    default:
        return -1;
    }
}

bool TLSortAscendingForSortingCode(int sorting)
{
    return sorting != 2 && sorting != 4 && sorting != 5;
}

// The way back loses the direction: code 6 gives criterion 5, which returns as code 5. Codes 3 and
// 4 both return as 3, and so does the unsorted -1.
int TLSortingCodeForSortCriterion(qint32 criterion)
{
    switch (criterion) {
    case 1:
        return 1;
    case 5:
        return 5;
    default:
        return 3;
    }
}
