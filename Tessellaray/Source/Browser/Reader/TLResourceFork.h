#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The classic resource fork of an older catalog file, read from what Linux keeps of it: an
// AppleDouble file "._name" beside the file (as archivers and file servers write it), or the
// resource-fork extended attribute when it was copied along. Resources are found by type and
// ID; every offset is checked against the fork, so a damaged fork gives missing resources.
class TLResourceFork
{
public:
    // The fork of the file, or nothing when neither place holds a readable one.
    static std::optional<TLResourceFork> forFile(const QString &path);
    // A fork from its bytes (the fork's own layout, big-endian), or nothing when they are none.
    static std::optional<TLResourceFork> fromData(const QByteArray &data);
    // The resource fork entry of an AppleDouble file, or null.
    static QByteArray resourceForkInAppleDouble(const QByteArray &appleDouble);

    // The resource's bytes, or null when the fork has none of that type and ID.
    QByteArray resource(quint32 type, qint16 ID) const;

private:
    QByteArray m_data;
    quint32 m_dataOffset = 0;
    quint32 m_mapOffset = 0;
    quint32 m_mapLength = 0;
};
