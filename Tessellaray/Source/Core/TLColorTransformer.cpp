#include "Tessellaray/Source/Core/TLColorTransformer.h"

#include "Tessellaray/Source/Core/TLNumberValue.h"

#include <algorithm>
#include <array>

namespace {

bool isColorSeparator(QChar c)
{
    return QStringView(u"{},\n\r\t ").contains(c);
}

// The channels of a colour are 16-bit; a component is written with as few digits as bring
// back the same channel, so a colour read from "0.5" is written as "0.5" again.
QString componentText(quint16 channel)
{
    const double component = channel / 65535.0;
    QString text;
    for (int precision = 1; precision <= 6; ++precision) {
        text = QString::asprintf("%.*g", precision, component);
        if (QColor::fromRgbF(text.toFloat(), 0, 0).rgba64().red() == channel)
            break;
    }
    return text;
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
        if (!number)
            break;
        component = std::clamp(*number, 0.0, 1.0);
    }
    return QColor::fromRgbF(float(components[0]), float(components[1]), float(components[2]),
                            float(components[3]));
}

QString StringFromColor(const QColor &color)
{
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
    const QString text = value.metaType() == QMetaType::fromType<QString>() ? value.toString() : QString();
    return ColorFromString(text);
}

QVariant TLColorTransformer::reverseTransformedValue(const QVariant &value) const
{
    const QColor color = value.metaType() == QMetaType::fromType<QColor>() ? value.value<QColor>() : QColor();
    return StringFromColor(color);
}
