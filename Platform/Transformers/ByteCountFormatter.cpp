/*
 * Scales a byte count by thousands until the rounded figure fits its unit, then writes it in the
 * default locale's number format. Counts below 1,000 take separate, translatable wordings, while
 * the unit names beyond that are fixed.
 */
#include "Platform/Transformers/ByteCountFormatter.h"

#include <QCoreApplication>
#include <QLocale>

#include <cmath>

namespace platform {

QString ByteCountFormatter::stringFromByteCount(quint64 byteCount)
{
    if (byteCount == 0)
        return QCoreApplication::translate("ByteCountFormatter", "Zero KB");
    if (byteCount == 1)
        return QCoreApplication::translate("ByteCountFormatter", "1 byte");
    if (byteCount < 1000)
        return QCoreApplication::translate("ByteCountFormatter", "%1 bytes").arg(QLocale().toString(byteCount));

    static const char *const units[] = {"KB", "MB", "GB", "TB", "PB", "EB"};
    constexpr int unitCount = int(sizeof units / sizeof *units);
    double value = double(byteCount) / 1000.0;
    int unit = 0;
    // A value that rounds up to 1,000 of one unit is written as 1 of the next.
    for (;;) {
        // Kilobytes get no decimals, megabytes one, larger units two. The precision changes with
        // the unit, so rounding is redone on each pass: 999,999 bytes is 999.999 KB, which rounds
        // to 1000, moves on as 0.999999 MB, rounds to 1.0 and ends as "1 MB".
        const int decimals = qMin(unit, 2);
        const double scale = std::pow(10.0, decimals);
        const double rounded = std::round(value * scale) / scale;
        if (rounded >= 1000.0 && unit + 1 < unitCount) {
            value /= 1000.0;
            ++unit;
            continue;
        }
        QString number = QLocale().toString(rounded, 'f', decimals);
        // Whole numbers must skip the trimming, or "500" would lose its zeros and become "5".
        if (decimals > 0) {
            const QChar point = QLocale().decimalPoint().at(0);
            while (number.endsWith(QLatin1Char('0')))
                number.chop(1);
            if (number.endsWith(point))
                number.chop(1);
        }
        return number + QLatin1Char(' ') + QLatin1String(units[unit]);
    }
}

} // namespace platform
