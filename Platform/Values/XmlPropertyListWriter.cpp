/*
 * Walks a QVariant tree depth first and appends its XML to one output buffer. writeValue() picks
 * the form by PropertyListValue::kind(), and writeContainer() calls it again for the elements,
 * with a level that serves both as indentation and as depth limit. Strings and keys pass through
 * escape(), which can refuse them. The first failure stores a message and stops the walk, and
 * write() then discards the partial buffer and returns an empty array.
 */
#include "Platform/Values/XmlPropertyListWriter.h"

#include "Platform/Values/PropertyList.h"
#include "Platform/Values/PropertyListValue.h"

#include <QDateTime>
#include <QLocale>

#include <cmath>

namespace platform {

using Kind = PropertyListValue::Kind;

namespace {

// A multiple of four, so a full line holds 17 whole base64 groups, or 51 bytes of data.
constexpr qsizetype base64LineLength = 68;

bool isXmlCharacter(char32_t c)
{
    return c == 0x9 || c == 0xa || c == 0xd || (c >= 0x20 && c <= 0xd7ff) || (c >= 0xe000 && c <= 0xfffd) ||
           (c >= 0x10000 && c <= 0x10ffff);
}

// Escapes what XML would otherwise read differently; a carriage return as a reference, since
// parsers turn a literal one into a line feed. False when text has a character XML forbids.
bool escape(const QString &text, QByteArray &out)
{
    QString escaped;
    bool changed = false;
    qsizetype runStart = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const QChar c = text[i];
        const char32_t code = c.unicode();
        // A surrogate pair encodes a character from U+10000 to U+10FFFF, and XML allows all of
        // those. Both halves stay in the current run and are copied with it.
        if (c.isHighSurrogate() && i + 1 < size && text[i + 1].isLowSurrogate()) {
            ++i;
            continue;
        }
        // Nothing has been added to out at this point, so a refused text leaves it unchanged.
        if (c.isSurrogate() || !isXmlCharacter(code))
            return false;
        const char *reference = nullptr;
        switch (code) {
        case '&':
            reference = "&amp;";
            break;
        case '<':
            reference = "&lt;";
            break;
        case '>':
            reference = "&gt;";
            break;
        case '\r':
            reference = "&#13;";
            break;
        default:
            continue;
        }
        // Copies the unchanged run before the character, then its reference. For "a<b" this adds
        // "a" and "&lt;" and starts the next run at 2; the "b" is added after the loop.
        escaped += QStringView(text).sliced(runStart, i - runStart);
        escaped += QLatin1String(reference);
        runStart = i + 1;
        changed = true;
    }
    if (!changed) {
        out += text.toUtf8();
        return true;
    }
    escaped += QStringView(text).sliced(runStart);
    out += escaped.toUtf8();
    return true;
}

QByteArray formatReal(double value)
{
    if (std::isnan(value))
        return "nan";
    if (std::isinf(value))
        return value > 0 ? "+infinity" : "-infinity";
    // Both zeros compare equal to 0, so the sign bit has to tell them apart.
    if (value == 0 && std::signbit(value))
        return "-0";
    return QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
}

} // namespace

QByteArray XmlPropertyListWriter::write(const QVariant &value, QString *error)
{
    XmlPropertyListWriter writer;
    writer.out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                  "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                  "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                  "<plist version=\"1.0\">\n";
    if (!writer.writeValue(value, 0)) {
        if (error)
            *error = writer.error_;
        return {};
    }
    // Closes the element opened in the header. A successful result is therefore never empty, which
    // sets it apart from the empty array returned on failure.
    writer.out_ += "</plist>\n";
    return writer.out_;
}

bool XmlPropertyListWriter::writeValue(const QVariant &value, int level)
{
    switch (PropertyListValue::kind(value)) {
    case Kind::Dictionary:
        return writeContainer(value, false, level);
    case Kind::Array:
        return writeContainer(value, true, level);
    case Kind::String:
        return writeText("string", value.toString(), level);
    case Kind::Data:
        writeData(value.toByteArray(), level);
        return true;
    case Kind::Date:
        return writeDate(value.toDateTime(), level);
    case Kind::Boolean:
        writeLine(value.toBool() ? "<true/>" : "<false/>", level);
        return true;
    case Kind::Integer:
        writeElement("integer", QByteArray::number(value.toLongLong()), level);
        return true;
    case Kind::UnsignedInteger:
        writeElement("integer", QByteArray::number(value.toULongLong()), level);
        return true;
    case Kind::Real:
        writeElement("real", formatReal(value.toDouble()), level);
        return true;
    case Kind::Uid:
        // Written as a dictionary, so it counts as one when read back.
        if (level >= PropertyList::maximumDepth)
            return fail(QStringLiteral("containers nested deeper than %1").arg(PropertyList::maximumDepth));
        writeLine("<dict>", level);
        // The result can be ignored, as the key is plain ASCII that escape() accepts.
        // XmlPropertyListReader turns a dictionary with only this key and a non-negative integer
        // back into a PropertyListUid.
        writeText("key", PropertyListValue::uidKey(), level + 1);
        writeElement("integer", QByteArray::number(value.value<PropertyListUid>().value), level + 1);
        writeLine("</dict>", level);
        return true;
    case Kind::Unsupported:
        break;
    }
    // One value without a property list form, such as an invalid QVariant nested anywhere in the
    // tree, fails the whole write.
    return fail(QStringLiteral("cannot write %1 in a property list").arg(PropertyListValue::typeName(value)));
}

bool XmlPropertyListWriter::writeContainer(const QVariant &value, bool isArray, int level)
{
    // The same limit as in XmlPropertyListReader, so nesting that is written here can be read
    // back. It applies to empty containers as well, since it comes before the short form.
    if (level >= PropertyList::maximumDepth)
        return fail(QStringLiteral("containers nested deeper than %1").arg(PropertyList::maximumDepth));
    const QByteArray tag = isArray ? "array" : "dict";
    if (isArray ? value.toList().isEmpty() : value.toMap().isEmpty()) {
        writeLine('<' + tag + "/>", level);
        return true;
    }
    writeLine('<' + tag + '>', level);
    if (isArray) {
        const QVariantList list = value.toList();
        for (const QVariant &element : list) {
            if (!writeValue(element, level + 1))
                return false;
        }
    } else {
        const QVariantMap map = value.toMap();
        // A QVariantMap iterates in key order, so equal dictionaries give the same text.
        for (auto it = map.cbegin(); it != map.cend(); ++it) {
            if (!writeText("key", it.key(), level + 1) || !writeValue(it.value(), level + 1))
                return false;
        }
    }
    writeLine("</" + tag + '>', level);
    return true;
}

bool XmlPropertyListWriter::canCarry(const QString &text)
{
    QByteArray ignored;
    // Runs the same function as the writer, so the answer cannot differ from what writeText()
    // accepts.
    return escape(text, ignored);
}

bool XmlPropertyListWriter::writeText(const char *tag, const QString &text, int level)
{
    QByteArray content;
    if (!escape(text, content))
        return fail(QStringLiteral("a string holds a character XML cannot carry"));
    writeElement(tag, content, level);
    return true;
}

bool XmlPropertyListWriter::writeDate(const QDateTime &date, int level)
{
    // Whole seconds, rounded down, as other writers of this form do.
    const qint64 msecs = date.toMSecsSinceEpoch();
    // Division truncates toward zero, so a negative remainder needs one second less. For -1500 ms
    // the quotient is -1 and the remainder -500, which gives -2, or 23:59:58 on 1969-12-31; 1500
    // ms gives 1.
    const qint64 seconds = msecs / 1000 - (msecs % 1000 < 0 ? 1 : 0);
    const QDateTime utc = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
    const QDate day = utc.date();
    const QTime time = utc.time();
    // The format has exactly four digits for the year. The test uses the UTC date, which can fall
    // in another year than the date's own time zone shows.
    if (day.year() < 1 || day.year() > 9999)
        return fail(QStringLiteral("the XML form cannot carry a date in the year %1").arg(day.year()));
    writeElement("date",
                 QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02dZ", day.year(), day.month(), day.day(),
                                   time.hour(), time.minute(), time.second())
                     .toLatin1(),
                 level);
    return true;
}

void XmlPropertyListWriter::writeData(const QByteArray &data, int level)
{
    if (data.isEmpty()) {
        writeLine("<data></data>", level);
        return;
    }
    const QByteArray base64 = data.toBase64();
    writeLine("<data>", level);
    // mid() cuts the last piece short: 60 bytes make 80 characters, written as lines of 68 and 12.
    // The line breaks and tabs are not part of the data, and parseData() in the reader skips them.
    for (qsizetype start = 0; start < base64.size(); start += base64LineLength)
        writeLine(base64.mid(start, base64LineLength), level);
    writeLine("</data>", level);
}

void XmlPropertyListWriter::writeElement(const char *tag, const QByteArray &content, int level)
{
    out_.append(level, '\t');
    out_ += '<';
    out_ += tag;
    out_ += '>';
    // Goes out as it is, so callers must pass text that is already escaped or, like numbers, dates
    // and formatted reals, has nothing to escape.
    out_ += content;
    out_ += "</";
    out_ += tag;
    out_ += ">\n";
}

void XmlPropertyListWriter::writeLine(const QByteArray &line, int level)
{
    out_.append(level, '\t');
    out_ += line;
    out_ += '\n';
}

bool XmlPropertyListWriter::fail(const QString &message)
{
    // Only the first message is kept; the false result lets callers return the call directly.
    if (error_.isEmpty())
        error_ = message;
    return false;
}

} // namespace platform
