#include "Tessellaray/Source/Browser/TLBrowserDragging.h"

#include "Platform/Values/PropertyList.h"

#include <QUrl>

#include <algorithm>
#include <limits>

QMimeData *TLBrowserDragging::mimeDataForArrangedIndexes(const QList<qint32> &indexes)
{
    QVariantList list;
    for (const qint32 index : indexes)
        list.append(qint64(index));
    auto *data = new QMimeData;
    data->setData(browserIndexType(), platform::PropertyList::write(list, platform::PropertyList::Format::Binary));
    return data;
}

std::optional<QList<qint32>> TLBrowserDragging::arrangedIndexesFromMimeData(const QMimeData *data)
{
    if (!data || !data->hasFormat(browserIndexType()))
        return std::nullopt;
    const QVariant read = platform::PropertyList::read(data->data(browserIndexType()));
    if (read.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<qint32> indexes;
    for (const QVariant &value : read.toList()) {
        bool ok = false;
        const qint64 index = value.toLongLong(&ok);
        if (ok && index >= 0 && index <= std::numeric_limits<qint32>::max())
            indexes.append(qint32(index));
    }
    std::sort(indexes.begin(), indexes.end());
    indexes.erase(std::unique(indexes.begin(), indexes.end()), indexes.end());
    if (indexes.isEmpty())
        return std::nullopt;
    return indexes;
}

QStringList TLBrowserDragging::localPathsFromMimeData(const QMimeData *data)
{
    QStringList paths;
    if (!data || !data->hasUrls())
        return paths;
    for (const QUrl &url : data->urls()) {
        if (paths.size() >= maximumDroppedPaths)
            break;
        if (url.isLocalFile() && !url.toLocalFile().isEmpty())
            paths.append(url.toLocalFile());
    }
    return paths;
}

QList<std::pair<qint32, qint32>> TLBrowserDragging::movesForDrop(const QList<qint32> &dragged, qint32 target)
{
    QList<std::pair<qint32, qint32>> moves;
    // The items after the target, front first: each takes the next slot from the target on.
    qint32 slot = target;
    for (const qint32 index : dragged) {
        if (index > slot)
            moves.append({index, slot++});
        else if (index == slot)
            ++slot;
    }
    // The items before it, back first: each takes the next slot back from just before it.
    // Those moves stay in front of the target, so the positions of these items are unchanged.
    slot = target - 1;
    for (auto it = dragged.crbegin(); it != dragged.crend(); ++it) {
        if (*it < slot)
            moves.append({*it, slot--});
        else if (*it == slot)
            --slot;
    }
    return moves;
}
