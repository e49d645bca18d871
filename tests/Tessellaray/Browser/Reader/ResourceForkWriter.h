#pragma once

#include <QByteArray>
#include <QList>
#include <QtEndian>

// Writes classic resource forks (big-endian) with the given resources, and the AppleDouble
// files that carry them on other systems; also a QuickDraw picture that wraps a JPEG stream.
namespace ResourceForkWriter {

struct Resource
{
    quint32 type;
    qint16 ID;
    QByteArray data;
};

inline void put16(QByteArray &bytes, quint16 value)
{
    char raw[2];
    qToBigEndian(value, raw);
    bytes.append(raw, 2);
}

inline void put32(QByteArray &bytes, quint32 value)
{
    char raw[4];
    qToBigEndian(value, raw);
    bytes.append(raw, 4);
}

// One type entry per type, in the order the types first appear, each with the references of
// its resources in the order given, as the resource manager wrote them.
inline QByteArray fork(const QList<Resource> &resources)
{
    QByteArray data;
    QList<quint32> offsets;
    for (const Resource &resource : resources) {
        offsets.append(quint32(data.size()));
        put32(data, quint32(resource.data.size()));
        data.append(resource.data);
    }
    QList<quint32> types;
    for (const Resource &resource : resources) {
        if (!types.contains(resource.type))
            types.append(resource.type);
    }
    const quint32 dataOffset = 256;
    const quint32 mapOffset = dataOffset + quint32(data.size());
    QByteArray map(16 + 4 + 2 + 2, '\0');
    put16(map, 28); // type list offset
    put16(map, 0);  // name list offset
    put16(map, quint16(types.size() - 1));
    QByteArray references;
    const quint16 referencesStart = quint16(2 + 8 * types.size());
    for (const quint32 type : types) {
        const quint16 firstReference = quint16(referencesStart + references.size());
        quint16 count = 0;
        for (qsizetype i = 0; i < resources.size(); ++i) {
            if (resources.at(i).type != type)
                continue;
            put16(references, quint16(resources.at(i).ID));
            put16(references, 0xFFFF);
            put32(references, offsets.at(i) & 0x00FFFFFF);
            put32(references, 0);
            ++count;
        }
        put32(map, type);
        put16(map, quint16(count - 1));
        put16(map, firstReference);
    }
    map.append(references);
    QByteArray bytes;
    put32(bytes, dataOffset);
    put32(bytes, mapOffset);
    put32(bytes, quint32(data.size()));
    put32(bytes, quint32(map.size()));
    bytes.append(QByteArray(dataOffset - bytes.size(), '\0'));
    bytes.append(data);
    bytes.append(map);
    return bytes;
}

inline QByteArray appleDouble(const QByteArray &resourceFork)
{
    QByteArray bytes;
    put32(bytes, 0x00051607);
    put32(bytes, 0x00020000);
    bytes.append(QByteArray(16, '\0'));
    put16(bytes, 2);
    // Finder info first, then the resource fork.
    put32(bytes, 9);
    put32(bytes, 50);
    put32(bytes, 32);
    put32(bytes, 2);
    put32(bytes, 82);
    put32(bytes, quint32(resourceFork.size()));
    bytes.append(QByteArray(82 - bytes.size(), '\0'));
    bytes.append(resourceFork);
    return bytes;
}

// A picture whose opcodes the readers never look at, with the JPEG stream inside.
inline QByteArray pict(const QByteArray &jpeg)
{
    QByteArray bytes(522, '\0');
    bytes[10] = 0x00;
    bytes[11] = 0x11;
    bytes.append(jpeg);
    bytes.append(QByteArray("\x00\xFF", 2));
    return bytes;
}

constexpr quint32 pictType = 0x50494354;
constexpr quint32 previewNoteType = 0x706E6F74;

// The preview-note resource that names the picture with the preview.
inline QByteArray previewNote(qint16 pictureID)
{
    QByteArray note(10, '\0');
    put16(note, quint16(pictureID));
    return note;
}

} // namespace ResourceForkWriter
