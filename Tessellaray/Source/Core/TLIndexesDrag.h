#pragma once

#include "Platform/Collections/IndexSet.h"

#include <QString>

#include <functional>
#include <optional>

class QAbstractItemView;
class QEvent;
class QMimeData;
class QObject;
class QPoint;

// Rows dragged within one of the program's lists that the person reorders (presets, keywords):
// the pasteboard type "TLIndexesDragType" holds a keyed archive of the rows' index set.
class TLIndexesDrag
{
public:
    TLIndexesDrag() = delete;

    static inline const QString type = QStringLiteral("TLIndexesDragType");

    // False when the rows cannot be archived or there is no pasteboard.
    static bool writeRows(const platform::IndexSet &rows, QMimeData *pasteboard);
    // None when the pasteboard holds no readable index set.
    static std::optional<platform::IndexSet> rows(const QMimeData *pasteboard);

    // The gap a drop at that point of the view's viewport goes into: in front of the row
    // under it (after it, in the row's lower half), the row count below the last row.
    static int dropRow(const QAbstractItemView *view, const QPoint &point);
    using DropValidator = std::function<bool(const QMimeData *pasteboard, const QObject *source, int row)>;
    using DropAcceptor = std::function<bool(const QMimeData *pasteboard, int row)>;
    // Takes the drag-and-drop events of the view's viewport: drops are the list's own, because
    // the view would otherwise remove the dragged rows again after the move. True for an event
    // it took.
    static bool handleViewportEvent(const QAbstractItemView *view, QEvent *event,
                                    const DropValidator &validate, const DropAcceptor &accept);
};
