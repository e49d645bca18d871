#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

namespace platform {

// Writes the XML form: the usual XML declaration and DOCTYPE, one element a line indented with
// tabs, reals in the shortest text that reads back to the same double, data in base64, dates
// to the second. Strings holding characters XML cannot carry (most control characters, lone
// surrogates) are refused rather than written into a file no reader would accept.
class XmlPropertyListWriter
{
public:
    static QByteArray write(const QVariant &value, QString *error);
    // Whether a string can be written: no character XML forbids, no lone surrogate.
    static bool canCarry(const QString &text);

private:
    bool writeValue(const QVariant &value, int level);
    bool writeContainer(const QVariant &value, bool isArray, int level);
    bool writeText(const char *tag, const QString &text, int level);
    bool writeDate(const QDateTime &date, int level);
    void writeData(const QByteArray &data, int level);
    void writeElement(const char *tag, const QByteArray &content, int level);
    void writeLine(const QByteArray &line, int level);
    bool fail(const QString &message);

    QByteArray out_;
    QString error_;
};

} // namespace platform
