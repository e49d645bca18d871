#include "Tessellaray/Source/Core/TLIndexesDrag.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

const QString TLIndexesDrag::type = QStringLiteral("TLIndexesDragType");

QMimeData *TLIndexesDrag::mimeData(const QObject *source, const QList<int> &rows)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream << quint64(quintptr(source));
    for (const int row : rows)
        stream << qint32(row);
    auto *data = new QMimeData;
    data->setData(type, bytes);
    return data;
}

QList<int> TLIndexesDrag::rows(const QMimeData *data, const QObject *source, int count)
{
    if (!data || !data->hasFormat(type))
        return {};
    QDataStream stream(data->data(type));
    quint64 mark = 0;
    stream >> mark;
    if (stream.status() != QDataStream::Ok || mark != quint64(quintptr(source)))
        return {};
    QList<int> rows;
    while (!stream.atEnd() && rows.size() < count) {
        qint32 row = -1;
        stream >> row;
        if (stream.status() != QDataStream::Ok)
            return {};
        if (row >= 0 && row < count)
            rows.append(row);
    }
    return rows;
}
