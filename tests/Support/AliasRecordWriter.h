#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

// Writes alias records of version 2 byte by byte (big-endian): the 150-byte head with the
// folder levels, then the POSIX path, the volume's mount point and the colon path as given.
struct AliasRecordWriter
{
    QString posixPath;   // from the volume's top
    QString mountPoint;  // empty: none recorded
    QString colonPath;   // "Volume:Folder:File", empty: none recorded
    qint16 levelsFrom = -1;
    qint16 levelsTo = -1;
    bool folder = false;

    QByteArray bytes() const
    {
        QByteArray data(150, '\0');
        const auto put16 = [&data](qsizetype offset, quint16 value) { qToBigEndian(value, data.data() + offset); };
        put16(6, 2);
        put16(8, folder ? 1 : 0);
        put16(130, quint16(levelsFrom));
        put16(132, quint16(levelsTo));
        const auto part = [&data](qint16 tag, const QByteArray &value) {
            QByteArray head(4, '\0');
            qToBigEndian(quint16(tag), head.data());
            qToBigEndian(quint16(value.size()), head.data() + 2);
            data.append(head).append(value);
            if (value.size() % 2)
                data.append('\0');
        };
        if (!colonPath.isEmpty())
            part(2, colonPath.toLatin1());
        if (!posixPath.isEmpty())
            part(18, posixPath.toUtf8());
        if (!mountPoint.isEmpty())
            part(19, mountPoint.toUtf8());
        part(-1, QByteArray());
        qToBigEndian(quint16(data.size()), data.data() + 4);
        return data;
    }
};
