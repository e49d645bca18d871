#pragma once

#include "Platform/Transformers/ValueTransformer.h"

#include <QColor>
#include <QString>

// The stored text of a colour, "{red, green, blue, alpha}" with components from 0 to 1, read
// as an RGB colour. Up to four numbers are read in that order, skipping braces, commas,
// blanks, tabs and line ends; the first that cannot be read and all after it keep 0 for red,
// green and blue and 1 for alpha, so an empty text gives opaque black. Components outside 0
// to 1 are clamped.
QColor ColorFromString(const QString &string);

// The text ColorFromString reads: the colour's RGB components, each in the shortest "%g"
// form that reads back to the same colour. An invalid colour gives "{0, 0, 0, 1}".
QString StringFromColor(const QColor &color);

// Stored colour texts to colours and back.
class TLColorTransformer : public platform::ValueTransformer
{
public:
    QMetaType transformedValueClass() const override;
    bool allowsReverseTransformation() const override;
    // A text to its colour; anything else counts as no text (opaque black).
    QVariant transformedValue(const QVariant &value) const override;
    // A colour to its text; anything else counts as an invalid colour.
    QVariant reverseTransformedValue(const QVariant &value) const override;
};
