#include "Platform/Geometry/GeometryStrings.h"

#include <QDebug>

#include <algorithm>
#include <array>
#include <charconv>
#include <string_view>
#include <system_error>

namespace platform {

namespace {

// "%.17g" switches to an exponent below 1e-4 and from 1e17 on; between those bounds the
// number is written out in full. Either way only the shortest digits that read back to the
// same double are kept, instead of the seventeen that "%.17g" would print for 0.1.
QString formatNumber(double value)
{
    std::array<char, 64> buffer;
    const auto scientific =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::scientific);
    const std::string_view text(buffer.data(), std::size_t(scientific.ptr - buffer.data()));
    const std::size_t mark = text.find('e');
    if (mark == std::string_view::npos) // infinity or not a number
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    // The buffer is not terminated, so the exponent is read within the text's bounds.
    const char *exponentStart = text.data() + mark + 1;
    if (*exponentStart == '+')
        ++exponentStart;
    int exponent = 0;
    std::from_chars(exponentStart, text.data() + text.size(), exponent);
    if (exponent < -4 || exponent >= 17)
        return QString::fromLatin1(text.data(), qsizetype(text.size()));
    const auto fixed =
        std::to_chars(buffer.data(), buffer.data() + buffer.size(), value, std::chars_format::fixed);
    return QString::fromLatin1(buffer.data(), qsizetype(fixed.ptr - buffer.data()));
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Whether a decimal number starts at text[i]: an optional sign, then a digit or a point and
// a digit.
bool numberStartsAt(const QByteArray &text, qsizetype i)
{
    if (i < text.size() && (text[i] == '-' || text[i] == '+'))
        ++i;
    if (i < text.size() && isDigit(text[i]))
        return true;
    return i + 1 < text.size() && text[i] == '.' && isDigit(text[i + 1]);
}

// Reads the first numbers of the text into values, in order; the rest stay 0.
template <std::size_t N> std::array<double, N> scanNumbers(const QString &string)
{
    std::array<double, N> values{};
    const QByteArray text = string.toUtf8();
    std::size_t count = 0;
    qsizetype i = 0;
    while (count < N && i < text.size()) {
        if (!numberStartsAt(text, i)) {
            ++i;
            continue;
        }
        if (text[i] == '+') // from_chars takes a minus sign only
            ++i;
        double value = 0;
        const char *start = text.constData() + i;
        const auto result = std::from_chars(start, text.constData() + text.size(), value);
        values[count++] = result.ec == std::errc() ? value : 0;
        i += std::max<qsizetype>(result.ptr - start, 1);
    }
    return values;
}

QDebug debugText(QDebug debug, const char *type, const QString &text)
{
    QDebugStateSaver saver(debug);
    debug.nospace().noquote() << type << text;
    return debug;
}

QString pair(double a, double b)
{
    return QLatin1Char('{') + formatNumber(a) + QLatin1String(", ") + formatNumber(b) + QLatin1Char('}');
}

} // namespace

QString stringFromPoint(Point point)
{
    return pair(point.x, point.y);
}

QString stringFromSize(Size size)
{
    return pair(size.width, size.height);
}

QString stringFromRect(const Rect &rect)
{
    return QLatin1Char('{') + stringFromPoint(rect.origin) + QLatin1String(", ") + stringFromSize(rect.size) +
           QLatin1Char('}');
}

Point pointFromString(const QString &text)
{
    const auto values = scanNumbers<2>(text);
    return Point{values[0], values[1]};
}

Size sizeFromString(const QString &text)
{
    const auto values = scanNumbers<2>(text);
    return Size{values[0], values[1]};
}

Rect rectFromString(const QString &text)
{
    const auto values = scanNumbers<4>(text);
    return Rect(values[0], values[1], values[2], values[3]);
}

QDebug operator<<(QDebug debug, const Point &point)
{
    return debugText(debug, "platform::Point", stringFromPoint(point));
}

QDebug operator<<(QDebug debug, const Size &size)
{
    return debugText(debug, "platform::Size", stringFromSize(size));
}

QDebug operator<<(QDebug debug, const Rect &rect)
{
    return debugText(debug, "platform::Rect", stringFromRect(rect));
}

} // namespace platform
