#pragma once

#include <QList>
#include <QString>

class QMimeData;
class QObject;

// Rows dragged within one list to reorder it ("TLIndexesDragType"): the row numbers with a mark
// of the list they came from, so a drop from any other list, of this program or another, is
// refused.
class TLIndexesDrag
{
public:
    static const QString type; // "TLIndexesDragType"

    TLIndexesDrag() = delete;

    // The caller owns the data.
    static QMimeData *mimeData(const QObject *source, const QList<int> &rows);
    // The dragged rows below count, when the drag came from source; otherwise none.
    static QList<int> rows(const QMimeData *data, const QObject *source, int count);
};
