#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QVariant>

#include <memory>
#include <optional>

// Reads the record files of older catalogs: a four-byte cookie ("BRSR" tagged, "sNAP"
// untagged), a 16-bit version, then records, every number in the file's byte order.
//
// Every read first checks that its bytes lie inside the file; one that would run past the end
// gives 0 or nothing and leaves the position where it was, so a cut file ends in a run of empty
// values and callers stop at atEnd(). Window-free: the catalog thumbnailer and the metadata
// extractor read with it too.
class TLDeserializer
{
public:
    // Typed-record type codes.
    enum Type : qint8 {
        DataType = 0,
        BooleanType = 1,
        IntegerType = 2,
        RealType = 3,
        DateType = 4,
        StringType = 5,
        RectType = 6,
        PointType = 7,
        SizeType = 8,
        ListType = 127,
    };

    // A reader on the open file behind its six-byte header, or nothing when the file is
    // shorter than that.
    static std::unique_ptr<TLDeserializer> deserializerWithFile(std::unique_ptr<QFile> file, const QString &path,
                                                                bool littleEndian);
    // Whether the first four bytes, as they stand, say big-endian ("BRSR", "sNAP").
    static bool isBigEndianCookie(const QByteArray &firstBytes);

    QString path() const { return m_path; }
    bool littleEndian() const { return m_littleEndian; }
    quint64 dataLength() const { return m_dataLength; }
    quint64 offset() const { return m_offset; }
    bool atEnd() const { return m_offset >= m_dataLength; }
    quint32 cookie() const { return m_cookie; }
    quint16 version() const { return m_version; }

    quint8 readBoolean();
    qint8 readChar();
    quint16 readShort();
    quint32 readInt();
    quint64 readLongLong();
    float readFloat();
    double readDouble();
    // Null for a count of 0 or bytes past the end (then nothing is read).
    QByteArray readDataWithSize(quint32 size);
    // Nothing when the bytes run past the end (nothing read) or are not UTF-8 (they count as
    // read).
    std::optional<QString> readStringWithSize(quint32 size);
    // Text of an older system that stored no encoding with it: the encoding is guessed
    // (UTF-8, UTF-16 or one of the single-byte Mac encodings). Nothing for a count of 0, for
    // bytes past the end (nothing read) or bytes that do not decode.
    std::optional<QString> readStringOfUnknownEncodingWithSize(quint32 size);
    // Skips bytes, never beyond the end.
    void advanceOffset(quint64 count);

    // An untyped record's head: the tag, and its payload size in *size.
    quint32 nextTagAndSize(quint32 *size);
    // One typed record, decoded by its type: data, bool, integer, real, date (QDateTime, UTC),
    // string, QRectF, QPointF, QSizeF, or the count of a list head; invalid when the payload
    // gives nothing. A head cut by the end of the file gives nothing and ends the data.
    QVariant nextObjectAndTag(quint32 *tag, qint8 *type);
    // Skips `count` typed records (a list head as its four bytes, not its list).
    void skipTypedTags(qint64 count);

private:
    TLDeserializer(std::unique_ptr<QFile> file, const QString &path, bool littleEndian, quint64 length);
    // The next `width` bytes in the file's order as they stand, or nothing past the end.
    std::optional<QByteArray> take(qint64 width);
    template <typename T>
    T readNumber();

    std::unique_ptr<QFile> m_file;
    QString m_path;
    bool m_littleEndian = false;
    quint64 m_dataLength = 0;
    quint64 m_offset = 0;
    quint32 m_cookie = 0;
    quint16 m_version = 0;
};
