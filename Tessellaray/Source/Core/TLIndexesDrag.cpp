#include "Tessellaray/Source/Core/TLIndexesDrag.h"

#include "Platform/Archiving/KeyedArchiver.h"
#include "Platform/Archiving/KeyedUnarchiver.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QMimeData>

#include <algorithm>

bool TLIndexesDrag::writeRows(const platform::IndexSet &rows, QMimeData *pasteboard)
{
    const QByteArray archive = platform::KeyedArchiver::archivedData(QVariant::fromValue(rows));
    if (!pasteboard || archive.isEmpty())
        return false;
    pasteboard->setData(type, archive);
    return true;
}

std::optional<platform::IndexSet> TLIndexesDrag::rows(const QMimeData *pasteboard)
{
    if (!pasteboard || !pasteboard->hasFormat(type))
        return std::nullopt;
    const QVariant unarchived =
        platform::KeyedUnarchiver::unarchivedObject(pasteboard->data(type), {QStringLiteral("NSIndexSet")});
    if (!unarchived.canConvert<platform::IndexSet>())
        return std::nullopt;
    return unarchived.value<platform::IndexSet>();
}

namespace {

// Which list a drag of rows came from, beside the rows themselves.
const QString sourceMarkType = QStringLiteral("application/x-tessellaray-indexes-source");

QByteArray markOf(const QObject *source)
{
    return QByteArray::number(quint64(quintptr(source)));
}

} // namespace

QMimeData *TLIndexesDrag::mimeData(const QObject *source, const QList<int> &rows)
{
    platform::IndexSet set;
    for (const int row : rows)
        if (row >= 0)
            set.addIndex(quint64(row));
    auto *data = new QMimeData;
    writeRows(set, data);
    data->setData(sourceMarkType, markOf(source));
    return data;
}

QList<int> TLIndexesDrag::rows(const QMimeData *data, const QObject *source, int count)
{
    if (!data || data->data(sourceMarkType) != markOf(source))
        return {};
    const std::optional<platform::IndexSet> set = rows(data);
    QList<int> list;
    if (!set)
        return list;
    for (const auto &[first, length] : set->ranges())
        for (quint64 row = first; row < first + length && row < quint64(std::max(count, 0)); ++row)
            list.append(int(row));
    return list;
}

int TLIndexesDrag::dropRow(const QAbstractItemView *view, const QPoint &point)
{
    const QModelIndex index = view->indexAt(point);
    if (!index.isValid())
        return view->model() ? view->model()->rowCount() : 0;
    const QRect rect = view->visualRect(index);
    return point.y() < rect.center().y() ? index.row() : index.row() + 1;
}

bool TLIndexesDrag::handleViewportEvent(const QAbstractItemView *view, QEvent *event,
                                        const DropValidator &validate, const DropAcceptor &accept)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        auto *drag = static_cast<QDropEvent *>(event);
        if (validate(drag->mimeData(), drag->source(), dropRow(view, drag->position().toPoint())))
            drag->acceptProposedAction();
        else
            drag->ignore();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const int row = dropRow(view, drop->position().toPoint());
        if (validate(drop->mimeData(), drop->source(), row) && accept(drop->mimeData(), row)) {
            // Not a move: the moved rows are in place already.
            drop->setDropAction(Qt::CopyAction);
            drop->accept();
        } else {
            drop->ignore();
        }
        return true;
    }
    default:
        return false;
    }
}
