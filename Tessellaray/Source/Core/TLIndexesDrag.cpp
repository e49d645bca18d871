/*
 * Carries dragged row numbers through the pasteboard and turns drop positions into insertion rows.
 * writeRows() and rows() are the two ends of one archive format. handleViewportEvent() ties a drag
 * to its list: it finds the row with dropRow(), asks the validator, and on a drop hands the same
 * row to the acceptor, which has to move the rows itself.
 */
#include "Tessellaray/Source/Core/TLIndexesDrag.h"

#include "Platform/Archiving/KeyedArchiver.h"
#include "Platform/Archiving/KeyedUnarchiver.h"

#include <QAbstractItemView>
#include <QDropEvent>
#include <QMimeData>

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
    // Tested first because value() would turn a foreign variant into an empty set, which a caller
    // could not tell from a real one.
    if (!unarchived.canConvert<platform::IndexSet>())
        return std::nullopt;
    return unarchived.value<platform::IndexSet>();
}

int TLIndexesDrag::dropRow(const QAbstractItemView *view, const QPoint &point)
{
    const QModelIndex index = view->indexAt(point);
    if (!index.isValid())
        return view->model() ? view->model()->rowCount() : 0;
    const QRect rect = view->visualRect(index);
    // For row 3 covering y 40 to 59 the integer centre is 49, so y 48 gives 3 and y 49 gives 4.
    return point.y() < rect.center().y() ? index.row() : index.row() + 1;
}

bool TLIndexesDrag::handleViewportEvent(const QAbstractItemView *view, QEvent *event,
                                        const DropValidator &validate, const DropAcceptor &accept)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // Qt derives the enter and move events from QDropEvent, so one cast serves both.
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
        // The acceptor runs only once the validator has passed this very row; a refusal by either
        // ignores the drop.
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
