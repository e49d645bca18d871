/*
 * Hands the folders to AttributedTitlesForPathItems as one list of path-item maps and copies the
 * results back row by row.
 */
#include "Tessellaray/Source/Core/TLDestinationFolder.h"

#include <QTextDocument>

void TLDestinationFolder::makeTitles(QList<TLDestinationFolder> &folders, bool largeIcons, bool enabled)
{
    // The path items work on maps of their own; the folders hand them their paths only.
    const QString titleKey = QStringLiteral("title");
    QList<QVariantMap> items;
    items.reserve(folders.size());
    for (const TLDestinationFolder &folder : std::as_const(folders)) {
        QVariantMap item;
        if (!folder.path.isEmpty())
            item.insert(TLPathItemKey::path, folder.path);
        if (!folder.displayPath.isEmpty())
            item.insert(TLPathItemKey::displayPath, folder.displayPath);
        items.append(item);
    }
    // The whole list goes in at once, because a name can only be told apart from its equals when
    // they are seen together.
    AttributedTitlesForPathItems(items, titleKey, largeIcons, true, enabled);
    // Results are matched by position alone, so items must keep the folders' order and count. A
    // key missing from a map empties its field.
    for (qsizetype row = 0; row < folders.size(); ++row) {
        const QVariantMap &item = items.at(row);
        TLDestinationFolder &folder = folders[row];
        folder.displayPath = item.value(TLPathItemKey::displayPath).toString();
        folder.displayName = item.value(TLPathItemKey::displayName).toString();
        folder.icon = item.value(TLPathItemKey::itemImage).value<QIcon>();
        folder.title = item.value(titleKey).value<TLPathItemTitle>();
    }
}
