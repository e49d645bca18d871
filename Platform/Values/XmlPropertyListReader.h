#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QXmlStreamReader>

namespace platform {

// Reads the XML form. Whitespace, comments and processing instructions between elements are
// skipped; integers may be hexadecimal ("0x1f") and negative, reals "inf" or "nan". A document
// that declares an external entity is refused: its content would silently go missing.
class XmlPropertyListReader
{
public:
    static QVariant read(const QByteArray &data, QString *error);

private:
    explicit XmlPropertyListReader(const QByteArray &data);

    bool readDocument(QVariant &value);
    bool readValue(int level, QVariant &value);
    bool readArray(int level, QVariant &value);
    bool readDictionary(int level, QVariant &value);
    bool readScalar(QStringView name, QVariant &value);
    bool readText(QString &text);
    bool readTag();
    bool checkEntities();
    bool fail(const QString &message);

    QXmlStreamReader xml_;
    QString error_;
};

} // namespace platform
