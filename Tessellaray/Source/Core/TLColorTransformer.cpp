/*
 * Converts between colour texts and QColor through two free functions, which the transformer wraps
 * for QVariant values. Neither direction reports failure: unusable input ends as opaque black or
 * its text.
 */
#include "Tessellaray/Source/Core/TLColorTransformer.h"

#include "Tessellaray/Source/Core/TLNumberValue.h"

#include <algorithm>
#include <array>

namespace {

bool isColorSeparator(QChar c)
{
    return QStringView(u"{},\n\r\t ").contains(c);
}

// "%g": six significant digits of the 16-bit channel, which read back to the same channel.
QString componentText(quint16 channel)
{
    // Channel 32768 gives 0.500008, and 0.500008 * 65535 is 32768.02, which rounds back to 32768.
    return QString::asprintf("%g", channel / 65535.0);
}

} // namespace

QColor ColorFromString(const QString &string)
{
    std::array<double, 4> components{0.0, 0.0, 0.0, 1.0};
    qsizetype at = 0;
    for (double &component : components) {
        while (at < string.size() && isColorSeparator(string[at]))
            ++at;
        const std::optional<double> number = TLNumberValue::scanDouble(string, &at, u".");
        // Stopping here leaves the defaults in place: "{2, 0.5}" gives red 1 after clamping, green
        // 0.5, blue 0 and alpha 1.
        if (!number)
            break;
        component = std::clamp(*number, 0.0, 1.0);
    }
    return QColor::fromRgbF(float(components[0]), float(components[1]), float(components[2]),
                            float(components[3]));
}

QString StringFromColor(const QColor &color)
{
    // toRgb() comes first so that a colour held in another model, such as HSV, is written as red,
    // green and blue.
    const QRgba64 rgba = color.isValid() ? color.toRgb().rgba64() : QRgba64::fromRgba64(0, 0, 0, 65535);
    return QStringLiteral("{%1, %2, %3, %4}")
        .arg(componentText(rgba.red()), componentText(rgba.green()), componentText(rgba.blue()),
             componentText(rgba.alpha()));
}

QMetaType TLColorTransformer::transformedValueClass() const
{
    return QMetaType::fromType<QColor>();
}

bool TLColorTransformer::allowsReverseTransformation() const
{
    return true;
}

QVariant TLColorTransformer::transformedValue(const QVariant &value) const
{
    // The type must match exactly; a value that could merely be converted to a string is not
    // converted.
    const QString text = value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
    return ColorFromString(text);
}

QVariant TLColorTransformer::reverseTransformedValue(const QVariant &value) const
{
    const QColor color = value.metaType() == QMetaType::fromType<QColor>() ? value.value<QColor>() : QColor();
    return StringFromColor(color);
}
