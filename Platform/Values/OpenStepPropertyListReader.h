#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace platform {

// Reads the old text form: { key = value; }, ( a, b ), <0fbd 7773> data, quoted strings with
// backslash escapes (\n and the like, \U and four hex digits, up to three octal digits taken
// as a character code) and unquoted strings. Every scalar is a string. // and /* */ comments
// are skipped. Text is UTF-8 unless a byte-order mark says otherwise.
class OpenStepPropertyListReader
{
public:
    static QVariant read(const QByteArray &data, QString *error);

private:
    explicit OpenStepPropertyListReader(const QString &text);

    bool readValue(int level, QVariant &value);
    bool readDictionary(int level, QVariant &value);
    bool readArray(int level, QVariant &value);
    bool readData(QVariant &value);
    bool readString(QString &string);
    bool readQuoted(QString &string);
    void readEscape(QString &string);
    bool skipSpace();
    bool atEnd() const { return pos_ == end_; }
    bool fail(const QString &message);

    const QChar *begin_;
    const QChar *pos_;
    const QChar *end_;
    QString error_;
};

} // namespace platform
