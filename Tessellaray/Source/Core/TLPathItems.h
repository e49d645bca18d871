#pragma once

#include <QList>
#include <QString>
#include <QVariantMap>

#include <memory>

class QTextDocument;

// A finished title: pictures and text in one unwrapped line (TLMutableAttributedString).
using TLPathItemTitle = std::shared_ptr<QTextDocument>;
Q_DECLARE_METATYPE(TLPathItemTitle)

// Files and folders shown by path in menus and lists (Open Recent, the destination folders):
// each entry shows its icon and display name, and, only where two entries would otherwise
// read the same, a dash and the icon and name of the folder that tells them apart.
//
// A path item is a map the caller owns. The caller gives "path", and may give "type" (for an
// icon when the file is missing), "displayPath" and entries of its own, which are left alone.
// These functions write "itemImage" and "contextImage" (QIcon), "displayPath", "displayName",
// "context" (absent where the name is unique) and the caller's title key (a TLPathItemTitle).
// Calling them again on the same items gives the same result. Main thread only.
namespace TLPathItemKey {
inline const QString path = QStringLiteral("path");
inline const QString type = QStringLiteral("type");
inline const QString displayPath = QStringLiteral("displayPath");
inline const QString displayName = QStringLiteral("displayName");
inline const QString context = QStringLiteral("context");
inline const QString contextImage = QStringLiteral("contextImage");
inline const QString itemImage = QStringLiteral("itemImage");
} // namespace TLPathItemKey

// Icons, display paths, names and contexts. With markMissing, a missing file or context
// folder shows the "MissingItem" picture; without it, a missing file shows its type's icon
// (none without a type) and a missing folder the generic folder icon.
QList<QVariantMap> &PreparePathItems(QList<QVariantMap> &items, bool markMissing);

// Prepares the items and stores each one's title under titleKey: 16-point icons for menus of
// files, 32-point icons with largeIcons; a disabled title has grey text and half-transparent
// pictures. Whoever draws a title too long for its room shortens it in the middle.
QList<QVariantMap> &AttributedTitlesForPathItems(QList<QVariantMap> &items, const QString &titleKey,
                                                 bool largeIcons, bool markMissing, bool enabled);
