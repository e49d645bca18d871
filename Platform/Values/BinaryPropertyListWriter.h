#pragma once

#include "Platform/Values/PropertyListValue.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QVariant>

#include <vector>

namespace platform {

// Writes the binary form ("bplist00") with the smallest integer, offset and reference sizes
// that hold the values, one object for each distinct string (dictionary keys included), and
// ASCII strings where the text allows, UTF-16 otherwise.
class BinaryPropertyListWriter
{
public:
    static QByteArray write(const QVariant &value, QString *error);

private:
    struct Object
    {
        PropertyListValue::Kind kind;
        QVariant value;            // scalars only
        size_t firstReference = 0; // containers: into references_
        qsizetype count = 0;       // containers: elements, or dictionary entries
    };

    bool flatten(const QVariant &value, int level, quint64 &index);
    bool flattenContainer(const QVariant &value, PropertyListValue::Kind kind, int level, quint64 &index);
    quint64 addString(const QString &string);
    QByteArray serialize();
    void writeObject(const Object &object);
    void writeString(const QString &string);
    void writeMarker(quint8 type, quint64 count);
    void writeInteger(qint64 value);
    void writeBigEndian(quint64 value, int size);

    std::vector<Object> objects_;
    std::vector<quint64> references_;
    QHash<QString, quint64> strings_;
    QByteArray out_;
    int referenceSize_ = 1;
    QString error_;
};

} // namespace platform
