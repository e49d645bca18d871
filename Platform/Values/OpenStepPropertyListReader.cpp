/*
 * Parses the old text form by recursive descent over a decoded QString. One position, pos_, moves
 * forward through the text; readValue() looks at the character there and hands over to the
 * dictionary, array, data or string reader, and the containers call it again for their elements.
 * The readers return false on failure, and callers pass that straight up, so the error set by
 * fail() reaches read() unchanged. Except for readValue(), they expect their caller to have
 * skipped whitespace and comments first.
 */
#include "Platform/Values/OpenStepPropertyListReader.h"

#include "Platform/Values/PropertyList.h"
#include "Platform/Values/PropertyListValue.h"

#include <QStringDecoder>

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

bool isUnquoted(QChar c)
{
    // Zero is excluded because strchr() would match the terminator of its list. The 0x80 bound
    // comes before the cast to char, which would otherwise turn U+015F into 0x5f, an underscore.
    const char16_t u = c.unicode();
    return (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
           (u != 0 && u < 0x80 && std::strchr("_$+/:.-", char(u)) != nullptr);
}

} // namespace

// The reader keeps pointers into text without owning it, so the string must outlive it. begin_
// stays put for counting lines in fail().
OpenStepPropertyListReader::OpenStepPropertyListReader(const QString &text)
    : begin_(text.constData()), pos_(begin_), end_(begin_ + text.size())
{
}

QVariant OpenStepPropertyListReader::read(const QByteArray &data, QString *error)
{
    const auto encoding = QStringConverter::encodingForData(data).value_or(QStringConverter::Utf8);
    QStringDecoder decoder(encoding);
    const QString text = decoder.decode(data);
    // Decoding takes place when the QString above is built, so the error flag means something only
    // from here on.
    if (decoder.hasError()) {
        if (error)
            *error = QStringLiteral("the text is not valid %1")
                         .arg(QLatin1String(QStringConverter::nameForEncoding(encoding)));
        return {};
    }

    OpenStepPropertyListReader reader(text);
    QVariant value;
    // Skipping first lets a text with only whitespace or comments report "no value". Each later
    // step runs only while ok holds.
    bool ok = reader.skipSpace();
    if (ok && reader.atEnd())
        ok = reader.fail(QStringLiteral("no value"));
    ok = ok && reader.readValue(0, value) && reader.skipSpace();
    if (ok && !reader.atEnd())
        ok = reader.fail(QStringLiteral("unexpected text after the value"));
    if (!ok) {
        if (error)
            *error = reader.error_;
        return {};
    }
    return value;
}

// The next character alone decides the kind. Anything but an opening mark goes to readString(),
// which also refuses stray marks such as '}' or ';'.
bool OpenStepPropertyListReader::readValue(int level, QVariant &value)
{
    if (!skipSpace())
        return false;
    if (atEnd())
        return fail(QStringLiteral("a value is missing at the end"));
    switch (pos_->unicode()) {
    case '{':
        return readDictionary(level, value);
    case '(':
        return readArray(level, value);
    case '<':
        return readData(value);
    default: {
        QString string;
        if (!readString(string))
            return false;
        value = string;
        return true;
    }
    }
}

bool OpenStepPropertyListReader::readDictionary(int level, QVariant &value)
{
    // Level 0 is the outermost container. The limit is shared with readArray(), as the two recurse
    // through each other.
    if (level >= PropertyList::maximumDepth)
        return fail(QStringLiteral("containers nested too deep"));
    ++pos_;
    QVariantMap map;
    for (;;) {
        if (!skipSpace())
            return false;
        if (atEnd())
            return fail(QStringLiteral("a dictionary is not closed"));
        if (*pos_ == u'}')
            break;
        QString key;
        QVariant element;
        if (!readString(key) || !skipSpace())
            return false;
        if (atEnd() || *pos_ != u'=')
            return fail(QStringLiteral("'=' expected after the key \"%1\"").arg(key.left(40)));
        ++pos_;
        if (!readValue(level + 1, element) || !skipSpace())
            return false;
        // A repeated key replaces the earlier value: { a = 1; a = 2; } gives a the string "2".
        map.insert(key, std::move(element));
        // The last entry may go without its semicolon.
        if (!atEnd() && *pos_ == u';')
            ++pos_;
        else if (atEnd() || *pos_ != u'}')
            return fail(QStringLiteral("';' expected after the value of \"%1\"").arg(key.left(40)));
    }
    ++pos_;
    value = std::move(map);
    return true;
}

bool OpenStepPropertyListReader::readArray(int level, QVariant &value)
{
    if (level >= PropertyList::maximumDepth)
        return fail(QStringLiteral("containers nested too deep"));
    ++pos_;
    QVariantList list;
    for (;;) {
        if (!skipSpace())
            return false;
        if (atEnd())
            return fail(QStringLiteral("an array is not closed"));
        if (*pos_ == u')')
            break;
        QVariant element;
        // A comma needs an element before it: (a,,b) and (,) fail here because ',' cannot start a
        // string, while () is an empty array.
        if (!readValue(level + 1, element) || !skipSpace())
            return false;
        list.append(std::move(element));
        // A comma may follow the last element too.
        if (!atEnd() && *pos_ == u',')
            ++pos_;
        else if (atEnd() || *pos_ != u')')
            return fail(QStringLiteral("',' or ')' expected in an array"));
    }
    ++pos_;
    value = std::move(list);
    return true;
}

bool OpenStepPropertyListReader::readData(QVariant &value)
{
    ++pos_;
    QByteArray data;
    // The first digit of a pair waits here; -1 means none is waiting. In <0f bd>, 0 waits, f
    // completes the byte 0x0f, and the space is skipped. Whitespace may even split a pair.
    // Comments are not recognised inside data.
    int high = -1;
    for (;; ++pos_) {
        if (atEnd())
            return fail(QStringLiteral("data is not closed"));
        if (*pos_ == u'>')
            break;
        if (pos_->isSpace())
            continue;
        const int digit = PropertyListValue::hexDigitValue(*pos_);
        if (digit < 0)
            return fail(QStringLiteral("data holds the character '%1'").arg(*pos_));
        if (high < 0) {
            high = digit;
        } else {
            data.append(char(high << 4 | digit));
            high = -1;
        }
    }
    // A digit still waiting has no partner, so <abc> is refused rather than padded.
    if (high >= 0)
        return fail(QStringLiteral("data has an odd number of hex digits"));
    ++pos_;
    value = data;
    return true;
}

bool OpenStepPropertyListReader::readString(QString &string)
{
    if (atEnd())
        return fail(QStringLiteral("a string is missing at the end"));
    if (*pos_ == u'"' || *pos_ == u'\'')
        return readQuoted(string);
    const QChar *start = pos_;
    // Slashes belong to the unquoted set, so a//b is one string. Comment marks count only where
    // skipSpace() runs, between tokens.
    pos_ = std::find_if_not(pos_, end_, isUnquoted);
    if (pos_ == start)
        return fail(QStringLiteral("unexpected character '%1'").arg(*pos_));
    string = QString(start, pos_ - start);
    return true;
}

// Appends to string, so callers pass an empty one. Only the quote character that opened the string
// closes it, so "it's" needs no escape.
bool OpenStepPropertyListReader::readQuoted(QString &string)
{
    const QChar quote = *pos_++;
    const QChar *runStart = pos_;
    for (;;) {
        if (atEnd())
            return fail(QStringLiteral("a quoted string is not closed"));
        if (*pos_ == quote)
            break;
        if (*pos_ != u'\\') {
            ++pos_;
            continue;
        }
        // Plain text is copied in runs rather than by character. For "a\nb" the run a is copied
        // here, readEscape() adds the newline, and b is copied after the loop. An escaped quote is
        // consumed there and never reaches the closing test.
        string.append(runStart, pos_ - runStart);
        ++pos_;
        readEscape(string);
        runStart = pos_;
    }
    string.append(runStart, pos_ - runStart);
    ++pos_;
    return true;
}

// After a backslash: appends what the escape stands for. A backslash before any other
// character keeps that character.
void OpenStepPropertyListReader::readEscape(QString &string)
{
    if (atEnd())
        return; // the caller reports the open string
    static constexpr QStringView letters = u"abfnrtv";
    // Must stay in the same order as letters: 'n' is at index 3 in both.
    static constexpr char16_t controls[] = u"\a\b\f\n\r\t\v";
    const char16_t c = (pos_++)->unicode();
    if (const qsizetype control = letters.indexOf(QChar(c)); control >= 0) {
        string += QChar(controls[control]);
        return;
    }
    if (c == 'U' || c == 'u') {
        char16_t code = 0;
        int digits = 0;
        for (; digits < 4 && !atEnd() && PropertyListValue::hexDigitValue(*pos_) >= 0; ++digits)
            code = char16_t(code << 4 | PropertyListValue::hexDigitValue(*pos_++));
        // Fewer than four digits are accepted, and with none the letter itself is kept. \U0041
        // gives 'A'. Each escape adds one UTF-16 unit, so a character beyond U+FFFF takes two.
        string += digits > 0 ? QChar(code) : QChar(c);
        return;
    }
    if (c >= '0' && c <= '7') {
        char16_t code = c - '0';
        // The first digit is already in code, so at most two more are taken: \101 gives 65, 'A'.
        // The largest, \777, is 511 and fits one unit.
        for (int digits = 1; digits < 3 && !atEnd() && pos_->unicode() >= '0' && pos_->unicode() <= '7';
             ++digits)
            code = char16_t(code << 3 | ((pos_++)->unicode() - '0'));
        string += QChar(code);
        return;
    }
    string += QChar(c);
}

// Skips whitespace and comments; false for a comment that is not closed.
bool OpenStepPropertyListReader::skipSpace()
{
    while (!atEnd()) {
        if (pos_->isSpace()) {
            ++pos_;
        } else if (*pos_ == u'/' && end_ - pos_ > 1 && pos_[1] == u'/') {
            // Stops on the newline, which the next round skips as whitespace, or at the end of the
            // text.
            pos_ = std::find(pos_, end_, u'\n');
        } else if (*pos_ == u'/' && end_ - pos_ > 1 && pos_[1] == u'*') {
            static constexpr QChar close[] = {u'*', u'/'};
            const QChar *found = std::search(pos_ + 2, end_, std::begin(close), std::end(close));
            if (found == end_)
                return fail(QStringLiteral("a comment is not closed"));
            pos_ = found + 2;
        } else {
            break;
        }
    }
    return true;
}

bool OpenStepPropertyListReader::fail(const QString &message)
{
    // The first message wins. The line is counted from the newlines before pos_, so callers must
    // fail before moving past the trouble.
    if (error_.isEmpty()) {
        const auto line = std::count(begin_, pos_, u'\n') + 1;
        error_ = QStringLiteral("line %1: %2").arg(line).arg(message);
    }
    return false;
}

} // namespace platform
