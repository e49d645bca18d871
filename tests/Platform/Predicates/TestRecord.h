#pragma once

#include "Platform/Predicates/KeyValueCoding.h"

#include <QStringList>
#include <QVariantMap>

#include <memory>

// A record of values for the predicate and arranging tests. A dotted path walks into nested
// maps; through a list it answers the list of each element's value, as a to-many relationship
// does.
class TestRecord : public platform::KeyValueCoding
{
public:
    explicit TestRecord(QVariantMap values) : m_values(std::move(values)) {}

    static std::shared_ptr<TestRecord> make(QVariantMap values)
    {
        return std::make_shared<TestRecord>(std::move(values));
    }

    QVariant valueForKey(const QString &key) const override { return m_values.value(key); }

    QVariant valueForKeyPath(const QString &keyPath) const override
    {
        return walk(QVariant(m_values), keyPath.split(QLatin1Char('.')));
    }

    void setValue(const QString &key, const QVariant &value) { m_values.insert(key, value); }

private:
    static QVariant walk(const QVariant &value, QStringList names)
    {
        if (names.isEmpty())
            return value;
        if (value.typeId() == QMetaType::QVariantList) {
            QVariantList values;
            for (const QVariant &element : value.toList())
                values.append(walk(element, names));
            return values;
        }
        if (value.typeId() != QMetaType::QVariantMap)
            return {};
        const QString name = names.takeFirst();
        return walk(value.toMap().value(name), names);
    }

    QVariantMap m_values;
};
