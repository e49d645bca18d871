#pragma once

#include <QList>
#include <QMimeData>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// What a browser's grid puts into a drag and how a drop rearranges its items.
class TLBrowserDragging
{
public:
    // Carries the positions of dragged grid items among the arranged items of their grid.
    static QString browserIndexType() { return QStringLiteral("com.tessellaray.Tessellaray.browserIndex"); }
    // At most this many file paths of one drop are looked at, so that a drop of a whole disk
    // cannot hold the window.
    static constexpr qsizetype maximumDroppedPaths = 10000;

    // The drag data of grid items at these arranged positions.
    static QMimeData *mimeDataForArrangedIndexes(const QList<qint32> &indexes);
    // The arranged positions a drag carries, ascending and each once; none when it carries
    // none or they cannot be read. Negative positions are dropped; the source's count is for
    // its reader to check.
    static std::optional<QList<qint32>> arrangedIndexesFromMimeData(const QMimeData *data);
    // The local files a drop carries, in order, at most maximumDroppedPaths of them; other
    // addresses are left out.
    static QStringList localPathsFromMimeData(const QMimeData *data);

    // The moves (from, to) that bring the dragged positions side by side, in their old order,
    // just before the target position. Each move takes the item out at from and puts it in at
    // to. The dragged positions are ascending and each once.
    static QList<std::pair<qint32, qint32>> movesForDrop(const QList<qint32> &dragged, qint32 target);
};
