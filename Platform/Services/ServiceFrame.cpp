/*
 * Turns a message into a length-prefixed block of bytes and cuts an incoming stream back into
 * messages. encode() reports trouble by an empty result. The Reader keeps partial input between
 * calls: after append(), next() is called until it yields nothing, and failed() then tells a bad
 * frame from one still arriving.
 */
#include "Platform/Services/ServiceFrame.h"

#include "Platform/Values/PropertyList.h"

#include <QtEndian>

namespace platform {

QByteArray ServiceFrame::encode(const QVariantMap &message, QString *error)
{
    QString writeError;
    const QByteArray body = PropertyList::write(message, PropertyList::Format::Binary, &writeError);
    if (body.isEmpty()) {
        if (error)
            *error = QStringLiteral("The message is not a property list: %1").arg(writeError);
        return {};
    }
    if (body.size() > maximumLength) {
        if (error)
            *error = QStringLiteral("The message is %1 bytes long, more than a frame holds.").arg(body.size());
        return {};
    }
    QByteArray frame(4, Qt::Uninitialized);
    qToBigEndian(quint32(body.size()), frame.data());
    frame.append(body);
    return frame;
}

std::optional<QVariantMap> ServiceFrame::Reader::next()
{
    if (failed() || m_buffer.size() < 4)
        return std::nullopt;
    const quint32 length = qFromBigEndian<quint32>(m_buffer.constData());
    // Judged from the length alone, so a bad frame is refused before its body arrives.
    if (length == 0 || length > maximumLength) {
        m_error = QStringLiteral("A frame of %1 bytes is out of bounds.").arg(length);
        return std::nullopt;
    }
    // With 10 bytes buffered and a length of 8, only 6 body bytes are here; nothing is consumed,
    // and the next call reads the same length again.
    if (m_buffer.size() - 4 < qint64(length))
        return std::nullopt;
    QString readError;
    PropertyList::Format format = PropertyList::Format::Binary;
    const QVariant value = PropertyList::read(m_buffer.mid(4, length), &readError, &format);
    m_buffer.remove(0, 4 + qsizetype(length));
    if (value.isValid() && format != PropertyList::Format::Binary)
        readError = QStringLiteral("not the binary form");
    if (!value.isValid() || format != PropertyList::Format::Binary) {
        m_error = QStringLiteral("A frame holds no property list: %1").arg(readError);
        return std::nullopt;
    }
    if (value.typeId() != QMetaType::QVariantMap) {
        m_error = QStringLiteral("A frame holds no dictionary.");
        return std::nullopt;
    }
    return value.toMap();
}

} // namespace platform
