#pragma once

#include <QString>

// The keys of contact-sheet option dictionaries, shared by the sheets' option panels and the code
// that draws the pages. Browser and movie sheets keep their options under preferences of their own;
// the keys they have in common mean the same in both.

// Both kinds.
inline const QString TLContactSheetAcrossKey = QStringLiteral("thumbnailCountAcross");     // integer
inline const QString TLContactSheetDownKey = QStringLiteral("thumbnailCountDown");         // integer
inline const QString TLContactSheetThumbnailSizeKey = QStringLiteral("thumbnailSize");     // integer, points
inline const QString TLContactSheetShowDropShadowsKey = QStringLiteral("showDropShadows"); // boolean
inline const QString TLContactSheetBackgroundColorKey = QStringLiteral("backgroundColor"); // colour string
inline const QString TLContactSheetTextColorKey = QStringLiteral("textColor");             // colour string

// Browser sheets.
inline const QString TLContactSheetShowBrowserInfoKey = QStringLiteral("showBrowserInfo"); // boolean
inline const QString TLContactSheetShowItemNamesKey = QStringLiteral("showItemNames");     // boolean
inline const QString TLContactSheetExportFileTypeKey = QStringLiteral("exportFileType");   // type identifier
inline const QString TLContactSheetExportQualityKey = QStringLiteral("exportQuality");     // 0 to 1
inline const QString TLContactSheetTagsKey = QStringLiteral("tags");                       // string list

// Movie sheets.
inline const QString TLContactSheetShowMovieInfoKey = QStringLiteral("showMovieInfo"); // boolean
inline const QString TLContactSheetShowTimeStampKey = QStringLiteral("showTimeStamp"); // boolean
