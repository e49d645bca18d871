/*
 * Puts a text between double quotes for display and strips the quotes when reading it back.
 */
#include "Tessellaray/Source/Core/TLQuotedTextTransformer.h"

#include "Shared/TLString.h"

QMetaType TLQuotedTextTransformer::transformedValueClass() const
{
    return QMetaType::fromType<QString>();
}

bool TLQuotedTextTransformer::allowsReverseTransformation() const
{
    return true;
}

QVariant TLQuotedTextTransformer::transformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return {};
    return QStringLiteral("\"%1\"").arg(value.toString());
}

QVariant TLQuotedTextTransformer::reverseTransformedValue(const QVariant &value) const
{
    if (!value.isValid())
        return {};
    // Not an exact inverse: say "hi" is shown as "say "hi"" and reads back as say hi.
    return TLString::stringByRemovingCharactersInSet(value.toString(), QStringLiteral("\""));
}
