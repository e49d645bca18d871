#pragma once

#include <QMetaType>
#include <QString>
#include <QVariant>

#include <memory>

namespace platform {

// Converts a value on its way from a model or preference to a control ("forward") and, when
// it allows, back again. Transformers keep no state: one instance is registered under a
// name and shared by every binding that names it, from any thread, so every operation is
// const and must be safe to call concurrently.
//
// An invalid QVariant stands for "no value" both as input and as result.
class ValueTransformer
{
public:
    virtual ~ValueTransformer();

    // The type of the values transformedValue() gives.
    virtual QMetaType transformedValueClass() const = 0;
    virtual bool allowsReverseTransformation() const;

    virtual QVariant transformedValue(const QVariant &value) const = 0;
    // No value unless the transformer allows reverse transformation and overrides this.
    virtual QVariant reverseTransformedValue(const QVariant &value) const;

    // The registry of named transformers. Registration and look-up may run on any thread.
    // Registering under a name in use replaces the transformer; a null transformer removes
    // the name.
    static void setValueTransformer(std::shared_ptr<const ValueTransformer> transformer, const QString &name);
    // Null when no transformer has that name.
    static std::shared_ptr<const ValueTransformer> valueTransformerForName(const QString &name);
};

} // namespace platform
