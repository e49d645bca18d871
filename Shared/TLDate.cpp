#include "Shared/TLDate.h"

#include <QLocale>
#include <QStringList>

#include <limits>

namespace {

enum class Style { None, Short, Medium, Long };

// A date or time format cut into fields (runs of one ASCII letter, such as "MMMM") and the
// literal text between them, so that fields can be dropped or shortened without touching
// quoted text.
struct FormatPiece
{
    QString text;
    bool field = false;
    bool quoted = false;
};

bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

QList<FormatPiece> splitFormat(const QString &format)
{
    QList<FormatPiece> pieces;
    qsizetype i = 0;
    while (i < format.size()) {
        const QChar c = format[i];
        qsizetype end = i + 1;
        FormatPiece piece;
        if (c == u'\'') {
            // Up to the closing quote; two quotes in a row stand for one.
            while (end < format.size()) {
                if (format[end] != u'\'')
                    ++end;
                else if (end + 1 < format.size() && format[end + 1] == u'\'')
                    end += 2;
                else
                    break;
            }
            end = std::min(end + 1, format.size());
            piece.quoted = true;
        } else if (isAsciiLetter(c)) {
            while (end < format.size() && format[end] == c)
                ++end;
            piece.field = true;
        } else {
            while (end < format.size() && format[end] != u'\'' && !isAsciiLetter(format[end]))
                ++end;
        }
        piece.text = format.mid(i, end - i);
        pieces.append(piece);
        i = end;
    }
    return pieces;
}

QString joinFormat(const QList<FormatPiece> &pieces)
{
    QString format;
    for (const FormatPiece &piece : pieces)
        format += piece.text;
    return format.trimmed();
}

bool isSeparator(QChar c)
{
    return c.isSpace() || c.isPunct();
}

// Drops the fields of one letter that are at least minimumLength long ("dddd" for the
// weekday, "t" for the zone), with the separators that tied them to their neighbour.
QString withoutField(const QString &format, char16_t letter, qsizetype minimumLength)
{
    QList<FormatPiece> pieces = splitFormat(format);
    for (qsizetype i = 0; i < pieces.size();) {
        const FormatPiece &piece = pieces[i];
        if (!piece.field || piece.text[0] != letter || piece.text.size() < minimumLength) {
            ++i;
            continue;
        }
        pieces.removeAt(i);
        if (i > 0 && !pieces[i - 1].field && !pieces[i - 1].quoted) {
            QString &before = pieces[i - 1].text;
            while (!before.isEmpty() && isSeparator(before.back()))
                before.chop(1);
        } else if (i < pieces.size() && !pieces[i].field && !pieces[i].quoted) {
            QString &after = pieces[i].text;
            while (!after.isEmpty() && isSeparator(after.front()))
                after.remove(0, 1);
        }
    }
    return joinFormat(pieces);
}

QString withAbbreviatedMonths(const QString &format)
{
    QList<FormatPiece> pieces = splitFormat(format);
    for (FormatPiece &piece : pieces) {
        if (piece.field && piece.text[0] == u'M' && piece.text.size() >= 4)
            piece.text = QStringLiteral("MMM");
    }
    return joinFormat(pieces);
}

QString dateFormat(const QLocale &locale, Style style)
{
    switch (style) {
    case Style::None:
        break;
    case Style::Short:
        return locale.dateFormat(QLocale::ShortFormat);
    case Style::Medium:
        return withAbbreviatedMonths(dateFormat(locale, Style::Long));
    case Style::Long:
        // Qt's long date carries the weekday; without it, it is the desktop's long style.
        return withoutField(locale.dateFormat(QLocale::LongFormat), u'd', 3);
    }
    return {};
}

QString timeFormat(const QLocale &locale, Style style)
{
    switch (style) {
    case Style::None:
        break;
    case Style::Short:
        return locale.timeFormat(QLocale::ShortFormat);
    case Style::Medium:
        return withoutField(locale.timeFormat(QLocale::LongFormat), u't', 1);
    case Style::Long:
        return locale.timeFormat(QLocale::LongFormat);
    }
    return {};
}

QString describe(const QDateTime &date, Style dateStyle, Style timeStyle)
{
    if (!date.isValid())
        return {};
    const QLocale locale;
    QStringList formats;
    if (dateStyle != Style::None)
        formats << dateFormat(locale, dateStyle);
    if (timeStyle != Style::None)
        formats << timeFormat(locale, timeStyle);
    return locale.toString(date.toLocalTime(), formats.join(u' '));
}

// "+hhmm" or "-hhmm" as the name of a fixed offset from GMT: "GMT+2", "GMT-5:30", "GMT";
// empty when the text is not of that form.
QString offsetZoneAbbreviation(QStringView suffix)
{
    if (suffix.size() != 5 || (suffix[0] != u'+' && suffix[0] != u'-'))
        return {};
    for (QChar c : suffix.mid(1)) {
        if (!c.isDigit() || c.unicode() > 0x7f)
            return {};
    }
    const int hours = suffix.mid(1, 2).toInt();
    const int minutes = suffix.mid(3, 2).toInt();
    if (hours == 0 && minutes == 0)
        return QStringLiteral("GMT");
    QString name = QStringLiteral("GMT%1%2").arg(suffix[0]).arg(hours);
    if (minutes != 0)
        name += QStringLiteral(":%1").arg(minutes, 2, 10, QLatin1Char('0'));
    return name;
}

} // namespace

QDateTime TLDate::dateForJan1904()
{
    static const QDateTime jan1904(QDate(1904, 1, 1), QTime(0, 0), Qt::UTC);
    return jan1904;
}

namespace {

// "yyyy:MM:dd HH:mm:ss" with every field's digits in place, as local time; invalid for any
// other text and for dates or times that do not exist.
QDateTime exactMetadataDate(const QString &text)
{
    if (text.size() != 19)
        return {};
    int fields[6] = {};
    int field = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        const bool separator = i == 4 || i == 7 || i == 10 || i == 13 || i == 16;
        if (separator) {
            if (c != (i == 10 ? u' ' : u':'))
                return {};
            ++field;
        } else if (c >= u'0' && c <= u'9') {
            fields[field] = fields[field] * 10 + (c - u'0');
        } else {
            return {};
        }
    }
    const QDate date(fields[0], fields[1], fields[2]);
    const QTime time(fields[3], fields[4], fields[5]);
    if (!date.isValid() || !time.isValid())
        return {};
    return QDateTime(date, time);
}

} // namespace

QDateTime TLDate::dateWithMetadataDateString(const QString &text)
{
    if (text == u"0000:00:00 00:00:00")
        return {};
    // Nearly every text is in the exact form, digits and separators only: read directly, it
    // costs a small part of what Qt's format parser does (a grid of metadata cells reads one
    // for every cell it fills). Anything else goes to the parser.
    if (const QDateTime exact = exactMetadataDate(text); exact.isValid())
        return exact.toUTC();
    const QDateTime date = QDateTime::fromString(text, QStringLiteral("yyyy:MM:dd HH:mm:ss"));
    return date.isValid() ? date.toUTC() : QDateTime();
}

QString TLDate::descriptionForIPTCDateString(const QString &text)
{
    QString dateTime = text;
    QString zone;
    if (text.size() == 19) {
        zone = offsetZoneAbbreviation(QStringView(text).right(5));
        dateTime = text.left(14);
    }
    if (dateTime.size() != 14)
        return text;
    // The zone only names itself: the time shown is the text's own wall-clock time.
    const QDateTime date = QDateTime::fromString(dateTime, QStringLiteral("yyyyMMddHHmmss"));
    if (!date.isValid())
        return text;
    QString description = descriptionWithMediumFormat(date);
    if (!zone.isEmpty())
        description += u' ' + zone;
    return description;
}

QString TLDate::descriptionWithLongFormat(const QDateTime &date)
{
    return describe(date, Style::Long, Style::Long);
}

QString TLDate::descriptionWithLongFormatDateOnly(const QDateTime &date)
{
    return describe(date, Style::Long, Style::None);
}

QString TLDate::descriptionWithMediumFormat(const QDateTime &date)
{
    return describe(date, Style::Medium, Style::Short);
}

QString TLDate::descriptionWithMediumFormatTimeOnly(const QDateTime &date)
{
    return describe(date, Style::None, Style::Medium);
}

QString TLDate::descriptionWithShortFormat(const QDateTime &date)
{
    return describe(date, Style::Short, Style::Short);
}

QString TLDate::descriptionWithShortFormatDateOnly(const QDateTime &date)
{
    return describe(date, Style::Short, Style::None);
}

quint64 TLDate::UTCDateTime(const QDateTime &date)
{
    if (!date.isValid())
        return 0;
    const qint64 msecs = dateForJan1904().msecsTo(date);
    if (msecs < 0)
        return 0;
    const quint64 seconds = quint64(msecs / 1000);
    if (seconds >= (quint64(1) << 48))
        return std::numeric_limits<quint64>::max();
    return (seconds << 16) + quint64(msecs % 1000) * 65536 / 1000;
}

QDateTime TLDate::dateWithUTCDateTime(quint64 record)
{
    if (record == 0)
        return {};
    return dateForJan1904().addSecs(qint64(record >> 16));
}
