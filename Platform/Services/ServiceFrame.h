#pragma once

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>

namespace platform {

// The framing of messages between the program and its companions: each message is a 4-byte
// big-endian length followed by that many bytes of a binary property list whose top level is
// a dictionary. Both sides use this one codec.
class ServiceFrame
{
public:
    // A frame longer than this is refused by both sides, so a damaged length cannot make either
    // side wait for or allocate gigabytes.
    static constexpr qint64 maximumLength = 64 * 1024 * 1024;

    // The frame of a message; empty, with error set, when the message is not a property list
    // or its frame would be longer than maximumLength.
    static QByteArray encode(const QVariantMap &message, QString *error = nullptr);

    // Collects bytes as they arrive and hands out whole messages.
    class Reader
    {
    public:
        void append(const QByteArray &bytes) { m_buffer.append(bytes); }
        // The next whole message, nullopt while it has not fully arrived. Once a frame is bad
        // (a length of 0 or over maximumLength, bytes that are no property list, a top level
        // that is no dictionary) the reader stays failed and error() says why.
        std::optional<QVariantMap> next();
        bool failed() const { return !m_error.isEmpty(); }
        QString error() const { return m_error; }
        // Bytes received and not yet taken as a message.
        qint64 pending() const { return m_buffer.size(); }

    private:
        QByteArray m_buffer;
        QString m_error;
    };
};

} // namespace platform
