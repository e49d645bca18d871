/*
 * Pulls tokens from a QXmlStreamReader and builds a QVariant tree from them by recursive descent.
 * readDocument() handles the optional plist wrapper, readValue() picks a container or scalar
 * method by element name, and the scalar text goes through the parse functions of a table. The
 * methods share the position of the one stream: a value method starts on the start tag of its
 * element and, when it succeeds, stops on the matching end tag, so the caller's next readTag()
 * sees what follows. A failure stores a message and returns false through the callers, and read()
 * then gives an invalid QVariant.
 */
#include "Platform/Values/XmlPropertyListReader.h"

#include "Platform/Values/PropertyList.h"
#include "Platform/Values/PropertyListValue.h"

#include <QDateTime>

#include <algorithm>
#include <limits>

namespace platform {

namespace {

bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// Decimal or "0x" hexadecimal, with an optional sign. What fits gives a qint64, positive
// numbers above INT64_MAX a quint64.
bool parseInteger(QStringView text, QVariant &value)
{
    text = text.trimmed();
    const bool negative = text.startsWith(u'-');
    if (negative || text.startsWith(u'+'))
        text = text.sliced(1);
    quint64 base = 10;
    if (text.startsWith(u"0x") || text.startsWith(u"0X")) {
        base = 16;
        text = text.sliced(2);
    }
    if (text.isEmpty())
        return false;
    quint64 magnitude = 0;
    for (QChar c : text) {
        const int digit = PropertyListValue::hexDigitValue(c);
        // hexDigitValue() also accepts letters, so the comparison with the base is what refuses
        // "1f" without its "0x".
        if (digit < 0 || quint64(digit) >= base)
            return false;
        // Checks for overflow before it can happen. In base 10, a magnitude of 1844674407370955161
        // may still take the digit 5, which gives the quint64 maximum, but not 6.
        if (magnitude > (std::numeric_limits<quint64>::max() - quint64(digit)) / base)
            return false;
        magnitude = magnitude * base + quint64(digit);
    }
    constexpr auto largest = quint64(std::numeric_limits<qint64>::max());
    if (negative) {
        // The negative range reaches one further than the positive one, so a magnitude of 2^63 is
        // accepted after a minus sign. Negating while still unsigned avoids signed overflow: for
        // "-5", 0 - 5 wraps to 2^64 - 5, which converts to -5.
        if (magnitude > largest + 1)
            return false;
        value = qint64(0 - magnitude);
    } else {
        value = magnitude > largest ? QVariant(magnitude) : QVariant(qint64(magnitude));
    }
    return true;
}

bool parseReal(QStringView text, QVariant &value)
{
    text = text.trimmed();
    QStringView word = text;
    const bool negative = word.startsWith(u'-');
    if (negative || word.startsWith(u'+'))
        word = word.sliced(1);
    // The special words are matched without their sign and in any case, so "+infinity" and "-Inf"
    // are both understood. A sign before "nan" is accepted and dropped.
    if (word.compare(u"nan", Qt::CaseInsensitive) == 0) {
        value = std::numeric_limits<double>::quiet_NaN();
        return true;
    }
    if (word.compare(u"inf", Qt::CaseInsensitive) == 0 ||
        word.compare(u"infinity", Qt::CaseInsensitive) == 0) {
        value = negative ? -std::numeric_limits<double>::infinity() : std::numeric_limits<double>::infinity();
        return true;
    }
    bool ok = false;
    // Converts the text with its sign still on. A number too large for a double, such as "1e999",
    // clears ok and is refused.
    const double number = text.toLatin1().toDouble(&ok);
    if (ok)
        value = number;
    return ok;
}

// "YYYY-MM-DDTHH:MM:SSZ", in UTC.
bool parseDate(QStringView text, QVariant &value)
{
    text = text.trimmed();
    static constexpr char16_t pattern[] = u"0000-00-00T00:00:00Z";
    // The array size counts the terminating null, hence the subtraction: exactly 20 characters are
    // required.
    if (text.size() != qsizetype(std::size(pattern)) - 1)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // A '0' in the pattern stands for any digit, and every other character must match itself.
        // The digits have to be checked here, since toInt() alone would let a field such as "+1"
        // through.
        if (pattern[i] == u'0' ? c < u'0' || c > u'9' : c != pattern[i])
            return false;
    }
    const auto field = [text](qsizetype start, qsizetype length) {
        return text.sliced(start, length).toInt();
    };
    const QDate date(field(0, 4), field(5, 2), field(8, 2));
    const QTime time(field(11, 2), field(14, 2), field(17, 2));
    // The pattern checks only the shape; a month 13 or an hour 24 is caught here.
    if (!date.isValid() || !time.isValid())
        return false;
    value = QDateTime(date, time, Qt::UTC);
    return true;
}

bool parseData(QStringView text, QVariant &value)
{
    QByteArray base64;
    base64.reserve(text.size());
    for (QChar c : text) {
        // A character outside ASCII becomes '!', which is not in the base64 alphabet, so decoding
        // fails. Plain narrowing could turn it into a valid letter: U+0141 would end up as 'A'.
        if (!c.isSpace())
            base64 += char(c.unicode() < 0x80 ? c.unicode() : '!');
    }
    auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return false;
    value = *decoded;
    return true;
}

struct ScalarElement
{
    QStringView name;
    bool (*parse)(QStringView text, QVariant &value); // none for strings, kept as they are
};

constexpr ScalarElement scalarElements[] = {
    {u"string", nullptr}, {u"integer", parseInteger}, {u"real", parseReal},
    {u"date", parseDate}, {u"data", parseData},
};

} // namespace

XmlPropertyListReader::XmlPropertyListReader(const QByteArray &data) : xml_(data) {}

QVariant XmlPropertyListReader::read(const QByteArray &data, QString *error)
{
    // XML allows nothing before its declaration, but files edited by hand often start with a
    // blank line.
    const qsizetype blank = std::find_if_not(data.cbegin(), data.cend(), isAsciiSpace) - data.cbegin();
    // fromRawData() does not copy the bytes, so data has to outlive the reader; it does, as the
    // reader is local to this call.
    XmlPropertyListReader reader(QByteArray::fromRawData(data.constData() + blank, data.size() - blank));
    QVariant value;
    if (!reader.readDocument(value)) {
        if (error)
            *error = reader.error_;
        return {};
    }
    return value;
}

bool XmlPropertyListReader::readDocument(QVariant &value)
{
    // readTag() also succeeds at the end of the document, so the token still has to be checked. If
    // readTag() itself failed, fail() keeps its more exact message.
    if (!readTag() || !xml_.isStartElement())
        return fail(QStringLiteral("no property list element"));
    if (xml_.name() == u"plist") {
        if (!readTag())
            return false;
        if (!xml_.isStartElement())
            return fail(QStringLiteral("the plist element holds no value"));
        // After the value, the next tag must be the end of the plist element; a start tag there
        // means a second value.
        if (!readValue(0, value) || !readTag())
            return false;
        if (!xml_.isEndElement())
            return fail(QStringLiteral("the plist element holds more than one value"));
    } else if (!readValue(0, value)) {
        // Without a plist wrapper, the root element is itself the value.
        return false;
    }
    // Past the root element only comments and whitespace may follow; the stream reader itself
    // refuses a second root.
    if (!readTag())
        return false;
    return xml_.isEndDocument() || fail(QStringLiteral("unexpected content after the value"));
}

bool XmlPropertyListReader::readValue(int level, QVariant &value)
{
    const QStringView name = xml_.name();
    if (name == u"dict")
        return readDictionary(level, value);
    if (name == u"array")
        return readArray(level, value);
    if (name == u"true" || name == u"false") {
        // Set before readTag(), because name is a view that is good only until the stream moves
        // on. Both <true/> and <true></true> give an end tag next.
        value = name == u"true";
        if (!readTag())
            return false;
        return xml_.isEndElement() || fail(QStringLiteral("a boolean element holds an element"));
    }
    return readScalar(name, value);
}

bool XmlPropertyListReader::readScalar(QStringView name, QVariant &value)
{
    // The name is a view into the reader's buffer: match it before reading on.
    const auto *element =
        std::find_if(std::begin(scalarElements), std::end(scalarElements),
                     [name](const ScalarElement &candidate) { return name == candidate.name; });
    // Unknown elements are refused rather than skipped, so no part of the input is dropped without
    // an error.
    if (element == std::end(scalarElements))
        return fail(QStringLiteral("unknown element <%1>").arg(name));
    QString text;
    if (!readText(text))
        return false;
    if (!element->parse) {
        value = std::move(text);
        return true;
    }
    // The message uses the table's name, since reading the text has moved the stream past the
    // buffer behind the name parameter. The quoted text is cut to 40 characters.
    return element->parse(text, value) ||
           fail(QStringLiteral("malformed <%1> \"%2\"").arg(element->name, text.left(40)));
}

bool XmlPropertyListReader::readArray(int level, QVariant &value)
{
    // The root has level 0 and each container passes level + 1 to its elements. The check bounds
    // the recursion, so deeply nested input gives an error instead of exhausting the stack.
    if (level >= PropertyList::maximumDepth)
        return fail(QStringLiteral("containers nested too deep"));
    QVariantList list;
    for (;;) {
        if (!readTag())
            return false;
        // This is the array's own end tag, because readValue() has already consumed that of each
        // element.
        if (xml_.isEndElement())
            break;
        QVariant element;
        if (!readValue(level + 1, element))
            return false;
        list.append(std::move(element));
    }
    value = std::move(list);
    return true;
}

bool XmlPropertyListReader::readDictionary(int level, QVariant &value)
{
    if (level >= PropertyList::maximumDepth)
        return fail(QStringLiteral("containers nested too deep"));
    QVariantMap map;
    for (;;) {
        if (!readTag())
            return false;
        if (xml_.isEndElement())
            break;
        if (xml_.name() != u"key")
            return fail(QStringLiteral("<%1> where a dictionary needs a <key>").arg(xml_.name()));
        QString key;
        QVariant element;
        if (!readText(key) || !readTag())
            return false;
        // An end tag here means the dictionary closed straight after a key.
        if (!xml_.isStartElement())
            return fail(QStringLiteral("key \"%1\" has no value").arg(key.left(40)));
        if (!readValue(level + 1, element))
            return false;
        // insert() replaces an existing entry, so the last of several equal keys wins. The map
        // sorts by key, and the order in the document is not kept.
        map.insert(key, std::move(element));
    }

    // {"CF$UID": n} stands for a reference of a keyed archive.
    const auto uid = map.constFind(PropertyListValue::uidKey());
    if (map.size() == 1 && uid != map.cend()) {
        const int type = uid->typeId();
        // parseInteger() gives only these two integer types. {"CF$UID": 5} becomes a
        // PropertyListUid of 5, while a value of -1 or a string leaves an ordinary dictionary.
        if ((type == QMetaType::LongLong && uid->toLongLong() >= 0) || type == QMetaType::ULongLong) {
            value = QVariant::fromValue(PropertyListUid{uid->toULongLong()});
            return true;
        }
    }
    value = std::move(map);
    return true;
}

// The text of the current element, up to its end tag.
bool XmlPropertyListReader::readText(QString &text)
{
    for (;;) {
        switch (xml_.readNext()) {
        case QXmlStreamReader::Characters:
            // Appends, because the text can arrive in several pieces: "ab<!-- x -->cd" reads as
            // "abcd".
            text += xml_.text();
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        case QXmlStreamReader::EndElement:
            return true;
        case QXmlStreamReader::StartElement:
            return fail(QStringLiteral("<%1> inside a text element").arg(xml_.name()));
        case QXmlStreamReader::EntityReference:
            return fail(QStringLiteral("unresolved entity &%1;").arg(xml_.name()));
        default:
            return fail(xml_.hasError() ? xml_.errorString() : QStringLiteral("unexpected end of document"));
        }
    }
}

// Moves to the next start or end tag, or the end of the document, over whitespace, comments,
// processing instructions and the document type.
bool XmlPropertyListReader::readTag()
{
    for (;;) {
        switch (xml_.readNext()) {
        case QXmlStreamReader::StartElement:
        case QXmlStreamReader::EndElement:
        case QXmlStreamReader::EndDocument:
            return true;
        case QXmlStreamReader::Characters:
            // Indentation between elements arrives as characters too; only text with something
            // other than whitespace is an error.
            if (!xml_.isWhitespace())
                return fail(QStringLiteral("text outside a text element"));
            break;
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        case QXmlStreamReader::DTD:
            // Has to run while the DTD is the current token, as the stream reader offers the
            // entity declarations only then.
            if (!checkEntities())
                return false;
            break;
        case QXmlStreamReader::EntityReference:
            return fail(QStringLiteral("unresolved entity &%1;").arg(xml_.name()));
        default:
            return fail(xml_.hasError() ? xml_.errorString() : QStringLiteral("unexpected end of document"));
        }
    }
}

bool XmlPropertyListReader::checkEntities()
{
    const auto declarations = xml_.entityDeclarations();
    for (const auto &declaration : declarations) {
        if (!declaration.systemId().isEmpty() || !declaration.publicId().isEmpty())
            return fail(
                QStringLiteral("the document declares the external entity %1").arg(declaration.name()));
    }
    return true;
}

bool XmlPropertyListReader::fail(const QString &message)
{
    // Keeps the first message, which is the one closest to the cause; callers may call fail()
    // again on the way out without overwriting it. It returns false so that they can return its
    // result directly.
    if (error_.isEmpty())
        error_ = message;
    return false;
}

} // namespace platform
