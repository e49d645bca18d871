#pragma once

#include <QByteArray>
#include <QString>
#include <QtEndian>

#include <cstring>

#include <optional>

// Writes older catalog record files byte by byte, in either byte order: the header, then
// typed (version 2) or untyped (version 1) records, or the untagged files' fields, as the tests
// lay them out. payload() writes bytes without a header, for the inside of a record.
class OlderFileWriter
{
public:
    explicit OlderFileWriter(bool littleEndian, const char (&cookie)[5] = "BRSR", quint16 version = 0x0200)
        : m_littleEndian(littleEndian)
    {
        number(code(cookie));
        number(version);
    }

    static OlderFileWriter payload(bool littleEndian)
    {
        OlderFileWriter writer(littleEndian);
        writer.m_bytes.clear();
        return writer;
    }

    static quint32 code(const char (&text)[5])
    {
        return quint32(quint8(text[0])) << 24 | quint32(quint8(text[1])) << 16 | quint32(quint8(text[2])) << 8
               | quint32(quint8(text[3]));
    }

    template <typename T>
    OlderFileWriter &number(T value)
    {
        T ordered = m_littleEndian ? qToLittleEndian(value) : qToBigEndian(value);
        m_bytes.append(reinterpret_cast<const char *>(&ordered), sizeof(T));
        return *this;
    }

    // One typed record; the size field is the payload's size unless given.
    OlderFileWriter &record(const char (&tag)[5], qint8 type, const QByteArray &payload,
                            std::optional<quint32> sizeField = std::nullopt)
    {
        number(code(tag));
        m_bytes.append(char(type));
        number(sizeField.value_or(quint32(payload.size())));
        m_bytes.append(payload);
        return *this;
    }
    OlderFileWriter &list(const char (&tag)[5], quint32 count)
    {
        number(code(tag));
        m_bytes.append(char(127));
        number(quint32(4));
        return number(count);
    }
    OlderFileWriter &string(const char (&tag)[5], const QString &text) { return record(tag, 5, text.toUtf8()); }
    OlderFileWriter &date(const char (&tag)[5], double secondsSince2001)
    {
        number(code(tag));
        m_bytes.append(char(4));
        number(quint32(8));
        quint64 bits;
        std::memcpy(&bits, &secondsSince2001, 8);
        return number(bits);
    }
    // One untyped record: tag, size, payload.
    OlderFileWriter &untyped(const char (&tag)[5], const QByteArray &payload)
    {
        number(code(tag));
        number(quint32(payload.size()));
        m_bytes.append(payload);
        return *this;
    }
    OlderFileWriter &raw(const QByteArray &bytes)
    {
        m_bytes.append(bytes);
        return *this;
    }

    QByteArray bytes() const { return m_bytes; }

private:
    bool m_littleEndian;
    QByteArray m_bytes;
};
