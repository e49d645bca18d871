/*
 * Picks the reader or writer for a property list's form and wraps both for files. Reading detects
 * the form from the first bytes, while writing is told which one to use. An invalid QVariant or an
 * empty byte array is the sign of failure throughout, and the file functions test for just that.
 */
#include "Platform/Values/PropertyList.h"

#include "Platform/Values/BinaryPropertyListReader.h"
#include "Platform/Values/BinaryPropertyListWriter.h"
#include "Platform/Values/OpenStepPropertyListReader.h"
#include "Platform/Values/PropertyListValue.h"
#include "Platform/Values/XmlPropertyListReader.h"
#include "Platform/Values/XmlPropertyListWriter.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

#include <algorithm>

namespace platform {

namespace {

// XML starts with "<?", "<!" or a tag name; the old text form can start with '<' too, for
// data, but only hex digits and spaces follow it, while every tag of the XML form has a
// letter beyond 'f'.
PropertyList::Format textFormat(const QByteArray &data)
{
    const auto encoding = QStringConverter::encodingForData(data).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(encoding);
    const QString start = decoder.decode(data.left(256));
    auto it = std::find_if_not(start.cbegin(), start.cend(), [](QChar c) { return c.isSpace(); });
    // The increment runs only once '<' is found, leaving it on the character after.
    if (it == start.cend() || *it != u'<' || ++it == start.cend())
        return PropertyList::Format::OpenStep;
    if (*it == u'?' || *it == u'!')
        return PropertyList::Format::Xml;
    // In <data> the d and a could be hex, but t settles it as XML. In <0fbd 7773> the loop stops
    // at the space without finding such a letter.
    for (; it != start.cend() && it->isLetterOrNumber(); ++it) {
        if (PropertyListValue::hexDigitValue(*it) < 0)
            return PropertyList::Format::Xml;
    }
    return PropertyList::Format::OpenStep;
}

} // namespace

QVariant PropertyList::read(const QByteArray &data, QString *error, Format *format)
{
    const Format found = data.startsWith("bplist") ? Format::Binary : textFormat(data);
    // Set before parsing, so the caller learns the form even when the reading then fails.
    if (format)
        *format = found;
    switch (found) {
    case Format::Binary:
        return BinaryPropertyListReader::read(data, error);
    case Format::Xml:
        return XmlPropertyListReader::read(data, error);
    case Format::OpenStep:
        break;
    }
    return OpenStepPropertyListReader::read(data, error);
}

QByteArray PropertyList::write(const QVariant &value, Format format, QString *error)
{
    switch (format) {
    case Format::Binary:
        return BinaryPropertyListWriter::write(value, error);
    case Format::Xml:
        return XmlPropertyListWriter::write(value, error);
    case Format::OpenStep:
        break;
    }
    if (error)
        *error = QStringLiteral("the old text form of property lists is read only");
    return {};
}

QVariant PropertyList::readFile(const QString &path, QString *error, Format *format)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = QStringLiteral("cannot open %1: %2").arg(path, file.errorString());
        return {};
    }
    QString message;
    const QVariant value = read(file.readAll(), &message, format);
    // The reader's message goes to a local string first so that the path can be put before it. On
    // success the caller's error is left untouched.
    if (!value.isValid() && error)
        *error = QStringLiteral("%1: %2").arg(path, message);
    return value;
}

bool PropertyList::writeFile(const QVariant &value, const QString &path, Format format, QString *error)
{
    const QByteArray data = write(value, format, error);
    // Successful output is never empty, as both written forms have fixed framing; here write() has
    // already set the error.
    if (data.isEmpty())
        return false;
    QSaveFile file(path);
    // A short write counts as failure. The target is replaced only by commit(); if an earlier step
    // fails, QSaveFile discards its temporary file when destroyed.
    if (file.open(QIODevice::WriteOnly) && file.write(data) == data.size() && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("cannot write %1: %2").arg(path, file.errorString());
    return false;
}

} // namespace platform
