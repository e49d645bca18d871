// Property lists in every form (binary, XML, the old text form), as preferences files, tag
// attributes, bookmarks and companion messages bring them in. Whatever reads must also write:
// the program writes back what it reads.

#include "fuzz/FuzzSupport.h"

#include "Platform/Values/PropertyList.h"

#include <QDateTime>

using platform::PropertyList;

namespace tl::fuzz {

QList<QByteArray> seeds()
{
    const QVariantMap value{
        {QStringLiteral("text"), QStringLiteral("plain and ünïcode ✓")},
        {QStringLiteral("numbers"), QVariantList{qint64(-1), qint64(1) << 40, 2.5, true, false}},
        {QStringLiteral("data"), QByteArray("\x00\x01\x02", 3)},
        {QStringLiteral("date"), QDateTime::fromMSecsSinceEpoch(1765779600000, Qt::UTC)},
        {QStringLiteral("nested"),
         QVariantMap{{QStringLiteral("list"), QVariantList{QVariantList{}, QVariantMap{}}}}},
    };
    return {PropertyList::write(value, PropertyList::Format::Binary),
            PropertyList::write(value, PropertyList::Format::Xml),
            QByteArray("{ key = value; list = (1, \"two\", <0a0b>); }")};
}

void run(const QByteArray &input)
{
    QString error;
    const QVariant value = PropertyList::read(input, &error);
    if (!value.isValid()) {
        check(!error.isEmpty(), "a refused property list has no message");
        return;
    }
    const QByteArray binary = PropertyList::write(value, PropertyList::Format::Binary, &error);
    check(!binary.isEmpty(), "a property list that reads cannot be written");
    check(PropertyList::read(binary).isValid(), "a written property list does not read back");
    PropertyList::write(value, PropertyList::Format::Xml);
}

} // namespace tl::fuzz

TL_FUZZ_TARGET()
