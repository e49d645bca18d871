/*
 * Turns times, angles, numbers, file types and paths into text for display, and reads typed times
 * and type codes back. Movie times are split by clockParts() before formatting. A file type is one
 * string in three forms, told apart by its look: a quoted four-character code, an identifier
 * containing a dot, or a bare extension. Displayed paths are first shortened and prefixed by
 * displayPathWithHost(), and only then are their slashes replaced. Most functions just read their
 * arguments or the system, but uniqueNameForPath() creates the file or folder whose name it
 * returns.
 */
#include "Shared/TLString.h"

#include "Platform/Predicates/Collation.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Types/DesktopEntry.h"
#include "Platform/Types/TypeRegistry.h"
#include "Platform/Volumes/Trash.h"
#include "Platform/Volumes/Volume.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QMimeDatabase>
#include <QPainter>
#include <QStorageInfo>
#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using platform::MediaTime;

namespace {

// Takes the place of a zero scale, which would otherwise be a division by zero. Frames at 24, 25
// and 30 per second last whole numbers of these units: 25, 24 and 20.
constexpr qint64 defaultTimeScale = 600;

qint64 effectiveScale(qint64 scale)
{
    return scale == 0 ? defaultTimeScale : scale;
}

quint64 magnitude(qint64 value)
{
    // Negating as unsigned is defined for the smallest 64-bit value too, whose magnitude, 2^63,
    // does not fit in a signed integer.
    return value < 0 ? quint64(0) - quint64(value) : quint64(value);
}

struct ClockParts
{
    // Kept apart from the numbers because a time such as -5 seconds has zero hours and minutes,
    // and a zero cannot carry the minus.
    const char *sign = "";
    qint64 hours = 0;
    qint64 minutes = 0;
    qint64 seconds = 0;
    qint64 frame = 0;
};

// Everything is computed on magnitudes in 64 bits, so no time value, however large or
// negative, can overflow on the way to text. A negative scale counts as a negative time.
ClockParts clockParts(const MediaTime &time, qint32 frameLength)
{
    const qint64 scale = effectiveScale(time.timeScale);
    const quint64 units = magnitude(time.value);
    const quint64 unitsPerSecond = magnitude(scale);
    // 2215800 units at scale 600 are 3693 whole seconds, which split into 1 hour, 1 minute and 33
    // seconds.
    const quint64 totalSeconds = units / unitsPerSecond;

    ClockParts parts;
    // The sign comes from the time value and not from the whole seconds, so -300 units at scale
    // 600, half a second, still read "-0:00".
    if (time.value != 0 && (time.value < 0) != (scale < 0))
        parts.sign = "-";
    parts.hours = qint64(totalSeconds / 3600);
    parts.minutes = qint64(totalSeconds % 3600 / 60);
    parts.seconds = qint64(totalSeconds % 60);
    // A frame length of 0 means that no frames are wanted. With length 20 at scale 600, 1510 units
    // are 2 seconds and 310 units over, so frame 15.
    if (frameLength != 0) {
        // The frame within the current second, truncated toward zero like the division of
        // the remainder by the frame length.
        const qint64 frame = qint64((units % unitsPerSecond) / magnitude(frameLength));
        parts.frame = frameLength < 0 ? -frame : frame;
    }
    return parts;
}

// Leading decimal digits as a 32-bit count; more digits than fit stay at the largest count.
qint64 leadingNumber(QStringView piece)
{
    constexpr qint64 largest = std::numeric_limits<qint32>::max();
    qint64 number = 0;
    // Stops at the first character that is not a digit: "12abc" gives 12, while "abc", "-5" and
    // empty text give 0. The cap is applied at each digit, so the multiplication by ten stays far
    // inside 64 bits.
    for (QChar c : piece) {
        if (c < u'0' || c > u'9')
            break;
        number = std::min(largest, number * 10 + (c.unicode() - u'0'));
    }
    return number;
}

qint64 saturatedMultiplyAdd(qint64 a, qint64 b, qint64 c)
{
    // On overflow the result sticks at the end of the range on the product's side. That sign is
    // enough for the sum as well, because adding c can only overflow when c has the same sign as
    // the product.
    qint64 product = 0;
    qint64 sum = 0;
    if (qMulOverflow(a, b, &product) || qAddOverflow(product, c, &sum)) {
        const bool negative = ((a < 0) != (b < 0)) && a != 0 && b != 0;
        return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    }
    return sum;
}

QFont defaultTemplateFont()
{
    // The desktop's points are our device-independent pixels: 36 of them, whatever the DPI.
    QFont font = QGuiApplication::font();
    font.setPixelSize(36);
    return font;
}

double sharpestBackingScale()
{
    // Starting at 1 gives a usable scale even when no screen is listed.
    double scale = 1.0;
    for (const platform::Screen &screen : platform::Screen::screens())
        scale = std::max(scale, screen.backingScaleFactor());
    return scale;
}

} // namespace

QString TLString::stringWithMovieTime(const MediaTime &time, qint32 frameLength)
{
    // The fields have at least two digits but are not cut, so 100 hours show as "100:00:00".
    const ClockParts p = clockParts(time, frameLength);
    if (frameLength != 0)
        return QString::asprintf("%s%.2lld:%.2lld:%.2lld.%.2lld", p.sign, p.hours, p.minutes, p.seconds,
                                 p.frame);
    return QString::asprintf("%s%.2lld:%.2lld:%.2lld", p.sign, p.hours, p.minutes, p.seconds);
}

QString TLString::stringWithAbbreviatedMovieTime(const MediaTime &time, qint32 frameLength)
{
    // Leading parts that are zero drop out, but the minutes stay as "0": 5 seconds read "0:05", 65
    // seconds "1:05" and 3665 seconds "1:01:05". Only the first field shown goes without a padding
    // zero.
    const ClockParts p = clockParts(time, frameLength);
    const bool frames = frameLength != 0;
    if (p.hours != 0) {
        if (frames)
            return QString::asprintf("%s%lld:%.2lld:%.2lld.%.2lld", p.sign, p.hours, p.minutes, p.seconds,
                                     p.frame);
        return QString::asprintf("%s%lld:%.2lld:%.2lld", p.sign, p.hours, p.minutes, p.seconds);
    }
    if (p.minutes != 0) {
        if (frames)
            return QString::asprintf("%s%lld:%.2lld.%.2lld", p.sign, p.minutes, p.seconds, p.frame);
        return QString::asprintf("%s%lld:%.2lld", p.sign, p.minutes, p.seconds);
    }
    if (frames)
        return QString::asprintf("%s0:%.2lld.%.2lld", p.sign, p.seconds, p.frame);
    return QString::asprintf("%s0:%.2lld", p.sign, p.seconds);
}

QString TLString::displayStringForMovieTimeString(const QString &string)
{
    // "00:01:05" loses its hours and then a zero, giving "1:05". "00:00:05" is cut down to "05",
    // gets a colon in front and ends as "0:05"; adding that colon before the zeros are stripped is
    // what protects the first digit of the seconds.
    QString text = string;
    while (text.startsWith(u"00:"))
        text.remove(0, 3);
    if (!text.contains(u':'))
        text.prepend(u':');
    while (text.startsWith(u'0'))
        text.remove(0, 1);
    if (text.startsWith(u':'))
        text.prepend(u'0');
    return text;
}

MediaTime TLString::movieTimeValueWithScale(const QString &string, qint64 scale, qint32 frameLength)
{
    scale = effectiveScale(scale);
    QString text = string;
    if (!text.contains(u':')) {
        // Bare digits: a colon before the last two digits of the whole seconds, and then
        // every two digits further left, up to four colons.
        const qsizetype dot = text.lastIndexOf(u'.');
        // The insertion point is counted from the end of the whole seconds. "12345" gets a colon
        // at 3 and then at 1, which makes "1:23:45", or 5025 seconds; at scale 600 that is 3015000
        // units. One or two digits get no colon and are seconds.
        qsizetype at = (dot >= 0 ? dot : text.size()) - 2;
        if (at > 0) {
            text.insert(at, u':');
            int inserted = 1;
            while (at >= 3 && inserted < 4) {
                at -= 2;
                text.insert(at, u':');
                ++inserted;
            }
        }
    }

    const QStringList fields = text.split(u':');
    qint64 hours = 0;
    qint64 minutes = 0;
    QString secondsField;
    // Fields are read from the right, so the last one is the seconds. More than three fields match
    // no case and leave the time at 0.
    switch (fields.size()) {
    case 3:
        hours = leadingNumber(fields[0]);
        minutes = leadingNumber(fields[1]);
        secondsField = fields[2];
        break;
    case 2:
        minutes = leadingNumber(fields[0]);
        secondsField = fields[1];
        break;
    case 1:
        secondsField = fields[0];
        break;
    default:
        break;
    }

    // splitting an empty field still gives one piece, so first() is valid. What follows a single
    // dot is a frame number, not a decimal fraction: "12.5" means frame 5 of second 12.
    const QStringList secondPieces = secondsField.split(u'.');
    const qint64 seconds = leadingNumber(secondPieces.first());
    const qint64 frame = secondPieces.size() == 2 ? leadingNumber(secondPieces[1]) : 0;

    // 64 bits throughout: a thousand hours at scale 600 already passes 32 bits.
    const qint64 totalSeconds = 3600 * hours + 60 * minutes + seconds;
    MediaTime time;
    // Both factors of the frame offset are within 32 bits, so their product fits. The scale may be
    // any 64-bit value, hence the saturating step.
    time.value = saturatedMultiplyAdd(totalSeconds, scale, frame * frameLength);
    time.timeScale = scale;
    return time;
}

QString TLString::stringWithDecimalDegrees(double degrees)
{
    const bool negative = degrees < 0;
    // Positive angles are counted in tenths of a second, negative ones (shown without
    // decimals) in whole seconds. Rounding before splitting keeps binary noise such as
    // 44.99999… seconds from showing as "45.0", and lets a rounded 60 seconds carry into
    // the minutes rather than print as 60.
    const qint64 unitsPerSecond = negative ? 1 : 10;
    // 12.5825 degrees are 452970 tenths of a second: 12 degrees take 432000, 34 minutes take
    // 20400, and the 570 left are 57 seconds.
    const double scaled = std::abs(degrees) * 3600.0 * double(unitsPerSecond);
    // Written as a negated comparison so that NaN is turned away too, along with infinity and
    // angles whose units would not fit in 64 bits.
    if (!(scaled < 0x1p62))
        return {};
    const qint64 units = std::llround(scaled);
    // Each part keeps the angle's sign, zero parts too: -0.5 reads -0° -30' -0".
    const QString sign = negative ? QStringLiteral("-") : QString();
    const qint64 wholeDegrees = units / (3600 * unitsPerSecond);
    const qint64 minutes = units / (60 * unitsPerSecond) % 60;
    const qint64 secondUnits = units % (60 * unitsPerSecond);
    // The decimal is shown only when it is not zero: 570 tenths print as 57, 574 as 57.4.
    const int decimals = secondUnits % unitsPerSecond != 0 ? 1 : 0;
    return sign + QString::number(wholeDegrees) + QStringLiteral("\u00B0 ") + sign + QString::number(minutes) +
           QStringLiteral("' ") + sign +
           QString::asprintf("%.*f\"", decimals, double(secondUnits) / double(unitsPerSecond));
}

QString TLString::stringWithDerivedFractionForDouble(double value)
{
    if (!std::isfinite(value))
        return {};
    // The expansion runs on the magnitude; the sign goes in front of the result.
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    double x = std::abs(value);
    if (x >= 0x1p62) // a whole number at this size; beyond what the convergents can hold
        return sign + QString::number(x, 'f', 0);

    // Builds the continued fraction of x, with p/q as the newest convergent and
    // previousP/previousQ as the one before. Pi goes 3/1, 22/7 and then 333/106, whose denominator
    // passes 100, so 22/7 is kept.
    qint64 p = 1, previousP = 0, q = 0, previousQ = 1;
    qint64 limit = 100;
    for (;;) {
        const qint64 a = qint64(x);
        qint64 nextP = 0, nextQ = 0;
        const bool fits = !qMulOverflow(q, a, &nextQ) && !qAddOverflow(nextQ, previousQ, &nextQ) &&
                          nextQ <= limit && !qMulOverflow(p, a, &nextP) &&
                          !qAddOverflow(nextP, previousP, &nextP);
        if (fits) {
            previousP = std::exchange(p, nextP);
            previousQ = std::exchange(q, nextQ);
            const double rest = x - double(a);
            // A tiny rest is binary noise and ends the expansion. 0.75 goes 0/1, 1/1, 3/4 and
            // leaves a rest near 1e-15, which would otherwise add a huge, meaningless term.
            if (rest != 0 && 1.0 / rest <= 2147483647.0) {
                x = 1.0 / rest;
                continue;
            }
            limit = 100000;
        }
        // Nothing but 0/1 found yet: allow larger denominators, from where it stopped.
        if (p == 0 && limit < 99500) {
            // 0.0078125 first gives 0/1, and the next denominator, 128, is over 100. Raising the
            // limit to 600 lets it in, and the result is 1/128.
            limit += 500;
            continue;
        }
        break;
    }

    // Reached by zero and by values too small for the largest denominator tried; no sign is put
    // before this "0".
    if (p == 0)
        return QStringLiteral("0");
    if (q == 1)
        return sign + QString::number(p);
    // A fraction of a half or less is shown with numerator 1, rounding the denominator: 3/100
    // becomes 1/33. Fractions above a half, such as 3/4, are left alone.
    if (p >= 2 && q / p >= 2) {
        q = std::llround(double(q) / double(p));
        p = 1;
    }
    return sign + QString::asprintf("%lld/%lld", p, q);
}

QString TLString::stringWithTimeRemaining(double seconds)
{
    // Rounding before the split lets seconds carry: 59.6 reads "1 minute remaining", not "60
    // seconds remaining". The negated range test below also turns NaN away.
    const double rounded = std::round(seconds);
    // No text for nothing left, and none for a negative or meaningless estimate.
    if (!(rounded >= 1 && rounded < 0x1p53))
        return {};
    const qint64 r = qint64(rounded);
    const qint64 h = r / 3600;
    const qint64 m = r % 3600 / 60;
    const qint64 s = r % 60;

    const auto word = [](const char *key) { return QCoreApplication::translate("TLString", key); };
    const QString remaining = word(QT_TRANSLATE_NOOP("TLString", "remaining"));
    const QString hourWord =
        word(h == 1 ? QT_TRANSLATE_NOOP("TLString", "hour") : QT_TRANSLATE_NOOP("TLString", "hours"));
    const QString minuteWord =
        word(m == 1 ? QT_TRANSLATE_NOOP("TLString", "minute") : QT_TRANSLATE_NOOP("TLString", "minutes"));
    const QString secondWord =
        word(s == 1 ? QT_TRANSLATE_NOOP("TLString", "second") : QT_TRANSLATE_NOOP("TLString", "seconds"));

    // Seconds drop out once there is an hour.
    QStringList words;
    // 3725 seconds read "1 hour 2 minutes remaining", and 65 seconds "1 minute 5 seconds
    // remaining". Parts that are zero are left out.
    if (h != 0) {
        words << QString::number(h) << hourWord;
        if (m != 0)
            words << QString::number(m) << minuteWord;
    } else if (m != 0) {
        words << QString::number(m) << minuteWord;
        if (s != 0)
            words << QString::number(s) << secondWord;
    } else {
        words << QString::number(s) << secondWord;
    }
    words << remaining;
    return words.join(u' ');
}

QImage TLString::templateImageWithFont(const QString &string, const std::optional<QFont> &font)
{
    if (string.isEmpty())
        return {};
    const QFont drawingFont = font.value_or(defaultTemplateFont());
    const QSizeF size = QFontMetricsF(drawingFont).size(0, string);
    const double scale = sharpestBackingScale();
    // The image is sized in device pixels, rounded up so that the last column and row are not cut:
    // 50.3 points at scale 2 need 101 pixels.
    QImage image(QSize(int(std::ceil(size.width() * scale)), int(std::ceil(size.height() * scale))),
                 QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        return {};
    // Has to be set before the painter starts, so that the font and the rectangle below, both in
    // points, are scaled up to the pixels. Filling is needed because a new QImage has
    // uninitialised contents.
    image.setDevicePixelRatio(scale);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(drawingFont);
        painter.setPen(Qt::black);
        painter.drawText(QRectF(QPointF(0, 0), size), Qt::AlignLeft | Qt::AlignTop, string);
    }
    // The painter's block ends first, so drawing is finished before the image is changed and
    // returned. The text entry marks the image as a template.
    image.setText(QString::fromLatin1(TLTemplateImageKey), QStringLiteral("true"));
    return image;
}

namespace {

// Calls visit(code point, its UTF-16 units) for every character; a surrogate without its
// partner stands for itself, so malformed text passes through unchanged.
template <typename Visit> void forEachCharacter(QStringView string, Visit visit)
{
    for (qsizetype i = 0; i < string.size();) {
        const bool pair =
            string[i].isHighSurrogate() && i + 1 < string.size() && string[i + 1].isLowSurrogate();
        const char32_t code =
            pair ? QChar::surrogateToUcs4(string[i], string[i + 1]) : char32_t(string[i].unicode());
        visit(code, string.mid(i, pair ? 2 : 1));
        i += pair ? 2 : 1;
    }
}

} // namespace

QString TLString::stringByRemovingCharactersInSet(const QString &string, const QString &characters)
{
    // Whole code points are compared, not UTF-16 units, so removing one emoji does not damage
    // another that shares its first surrogate.
    QList<char32_t> removed;
    forEachCharacter(characters, [&](char32_t code, QStringView) { removed.append(code); });
    QString result;
    result.reserve(string.size());
    forEachCharacter(string, [&](char32_t code, QStringView units) {
        if (!removed.contains(code))
            result.append(units);
    });
    return result;
}

// File types

namespace {

using platform::TypeRegistry;

bool isQuotedCode(const QString &type)
{
    // Looks at the opening quote only; callers that need the four characters check the length
    // themselves.
    return type.startsWith(QLatin1Char('\''));
}

QString withJpgForJpeg(const QString &extension)
{
    return extension.compare(QLatin1String("jpeg"), Qt::CaseInsensitive) == 0 ? QStringLiteral("jpg") : extension;
}

// Counts the frames of a GIF up to limit, walking its blocks without decoding any pixels.
// Anything malformed ends the count where it stands.
int gifFrameCount(const QString &path, int limit)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray header = file.read(13);
    // The header is the six-byte signature and the seven-byte screen descriptor, whose flags are
    // byte 10.
    if (header.size() != 13 || !(header.startsWith("GIF87a") || header.startsWith("GIF89a")))
        return 0;
    const auto skip = [&file](qint64 count) { return count == 0 || file.skip(count) == count; };
    const auto skipSubBlocks = [&file, &skip] {
        // Sub-blocks are a length byte and that many bytes of data, up to a length of 0. The cast
        // to quint8 matters where char is signed: 0xFF has to mean 255, not -1.
        char length = 0;
        while (file.getChar(&length)) {
            if (length == 0)
                return true;
            if (!skip(quint8(length)))
                return false;
        }
        return false;
    };
    // The top bit says that a table follows, and the low three bits give its size: 0x87 means 2 <<
    // 7 = 256 colours of three bytes, so 768 bytes.
    const auto colourTableSize = [](char flags) { return (flags & 0x80) ? 3 * (2 << (flags & 0x07)) : 0; };
    if (!skip(colourTableSize(header.at(10))))
        return 0;
    int frames = 0;
    char introducer = 0;
    while (frames < limit && file.getChar(&introducer)) {
        if (introducer == 0x21) { // extension: label, then sub-blocks
            if (!skip(1) || !skipSubBlocks())
                break;
        } else if (introducer == 0x2C) { // image: descriptor, colour table, code size, data
            const QByteArray descriptor = file.read(9);
            if (descriptor.size() != 9 || !skip(colourTableSize(descriptor.at(8))) || !skip(1))
                break;
            // Counted before its data is skipped, so an image whose data is cut short still
            // counts.
            ++frames;
            if (!skipSubBlocks())
                break;
        } else {
            break; // the trailer or damage
        }
    }
    return frames;
}

} // namespace

QString TLString::typeStringWithOSType(qint64 code)
{
    // Only the low 32 bits count, highest byte first: 0x4A504547 gives 'JPEG' in single quotes.
    // Latin-1 maps each byte to one character, so the result has six characters and OSType() can
    // read it back.
    const quint32 value = quint32(code);
    if (value == 0)
        return {};
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8)
        text.append(QChar::fromLatin1(char((value >> shift) & 0xFF)));
    return QLatin1Char('\'') + text + QLatin1Char('\'');
}

qint64 TLString::OSType(const QString &string)
{
    // 0 stands for "no code" here, just as typeStringWithOSType() gives no text for 0.
    if (string.size() != 6 || !isQuotedCode(string))
        return 0;
    qint64 code = 0;
    for (int i = 1; i <= 4; ++i)
        code = (code << 8) | (string.at(i).unicode() & 0xFF);
    return code;
}

QString TLString::fileTypeIdentifier(const QString &type)
{
    if (type.isEmpty())
        return {};
    if (isQuotedCode(type)) {
        if (type.size() != 6 || !type.endsWith(QLatin1Char('\'')))
            return {};
        return TypeRegistry::identifierForOSType(type.mid(1, 4));
    }
    // A dot is taken as the mark of an identifier, and such text is returned without asking the
    // registry. Extensions therefore have to come without their dot.
    if (type.contains(QLatin1Char('.')))
        return type;
    QString identifier = TypeRegistry::identifierForExtension(type);
    if (identifier.isNull()) {
        static const QMimeDatabase database;
        // The MIME database looks at whole file names, so the extension is put on a dummy one. The
        // first MIME type that the registry knows decides.
        const QList<QMimeType> mimeTypes = database.mimeTypesForFileName(QStringLiteral("x.") + type);
        for (qsizetype i = 0; identifier.isNull() && i < mimeTypes.size(); ++i)
            identifier = TypeRegistry::identifierForMimeType(mimeTypes.at(i).name());
    }
    return identifier;
}

QString TLString::fileTypeExtension(const QString &type)
{
    if (type.isEmpty() || isQuotedCode(type))
        return {};
    // A bare extension comes back unchanged, "jpeg" included; only one looked up from an
    // identifier is shortened to "jpg".
    if (!type.contains(QLatin1Char('.')))
        return type;
    const QString extension = TypeRegistry::preferredExtension(type);
    return extension.isNull() ? QString() : withJpgForJpeg(extension);
}

QString TLString::fileTypeTag(const QString &type)
{
    if (type.isEmpty())
        return {};
    if (isQuotedCode(type))
        return type;
    if (!type.contains(QLatin1Char('.')))
        return withJpgForJpeg(type.toLower());
    const QString extension = TypeRegistry::preferredExtension(type);
    if (!extension.isEmpty())
        return withJpgForJpeg(extension.toLower());
    // Reached by an identifier without a preferred extension; its four-character code, in quotes,
    // is then the tag, if it has one.
    const QString code = TypeRegistry::preferredOSType(type);
    return code.isNull() ? QString() : QLatin1Char('\'') + code + QLatin1Char('\'');
}

QString TLString::fileTypeDescription(const QString &type)
{
    const QString identifier = fileTypeIdentifier(type);
    return identifier.isNull() ? QString() : TypeRegistry::description(identifier);
}

QString TLString::pathExtensionOrType(const QString &path)
{
    const QFileInfo info(path);
    // A name such as ".profile" has nothing before its dot, so it counts as having no extension.
    // "a.tar.gz" gives "gz".
    if (info.completeBaseName().isEmpty())
        return {};
    const QString extension = info.suffix();
    return extension.isEmpty() ? QString() : extension;
}

QString TLString::fileContentIdentifier(const QString &path)
{
    return TypeRegistry::identifierForFile(path);
}

bool TLString::isAnimatedGIFAtPath(const QString &path)
{
    // The name is tested first, so files with another extension are not opened. Counting stops at
    // two frames, which is enough for the answer.
    return pathExtensionOrType(path).toLower().contains(QLatin1String("gif")) && gifFrameCount(path, 2) > 1;
}

// Paths

QString TLString::relativePathTo(const QString &path, const QString &other)
{
    if (other.isEmpty() || other == path)
        return {};
    const auto components = [](const QString &text) {
        QStringList list = text.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (text.startsWith(QLatin1Char('/')))
            list.prepend(QStringLiteral("/"));
        return list;
    };
    // A leading "/" becomes a component of its own, so two absolute paths share at least that one.
    // From "/a/b/c.html" to "/a/img/d.png" the first two components match.
    const QStringList from = components(path);
    const QStringList to = components(other);
    const qsizetype shorter = std::min(from.size(), to.size());
    qsizetype first = 0;
    while (first < shorter && from.at(first) == to.at(first))
        ++first;
    const auto build = [](const QStringList &list) {
        if (!list.isEmpty() && list.first() == QLatin1String("/"))
            return QLatin1Char('/') + list.mid(1).join(QLatin1Char('/'));
        return list.join(QLatin1Char('/'));
    };
    // With no common start, as between an absolute and a relative path, the other path is given in
    // full.
    if (shorter == 0 || first == 0)
        return build(to);
    QStringList result = to.mid(first);
    // The last component of path is taken as a file, so it needs no step up. Two components left
    // over, "b" and "c.html", give one "..", so "../img/d.png"; one left over gives "./d.png";
    // none means that the other path lies below this one.
    const qsizetype up = from.size() - first;
    if (up == 1)
        result.prepend(QStringLiteral("."));
    for (qsizetype i = 1; i < up; ++i)
        result.prepend(QStringLiteral(".."));
    return build(result);
}

QString TLString::uniqueNameForPath(const QString &name, const QString &folder, UniqueItem item)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QFileInfo info(name);
    // A dot file keeps its whole name as the base: ".profile" is followed by ".profile-1", while
    // "Photo.jpg" is followed by "Photo-1.jpg".
    const QString extension = info.completeBaseName().isEmpty() ? QString() : info.suffix();
    const QString base = extension.isEmpty() ? name : name.left(name.size() - extension.size() - 1);
    for (int n = 0; n < 100000; ++n) {
        const QString candidate = n == 0 ? name
                                  : extension.isEmpty() ? QStringLiteral("%1-%2").arg(base).arg(n)
                                                        : QStringLiteral("%1-%2.%3").arg(base).arg(n).arg(extension);
        const QByteArray path = QFile::encodeName(QDir(folder).filePath(candidate));
        int result = -1;
        // Creating is also the test for existence: mkdir() and O_EXCL fail when the name is taken,
        // so no other process can claim it between a check and the creation. The empty item stays
        // on disk for the caller to fill.
        if (item == UniqueItem::Folder) {
            result = ::mkdir(path.constData(), 0777);
        } else {
            result = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (result >= 0)
                ::close(result);
        }
        if (result >= 0)
            return candidate;
        // Only a taken name is worth another try; a missing folder or a lack of permission would
        // fail for the next number too.
        if (errno != EEXIST)
            return {};
    }
    return {};
}

int TLString::localizedNumericCompare(const QString &string, const QString &other)
{
    return platform::Collation::compareNumeric(string, other);
}

QCollator TLString::localizedNumericCollator()
{
    return platform::Collation::numericCollator();
}

QString TLString::pathForStandardUserDirectory(QStandardPaths::StandardLocation kind)
{
    // The first location listed, or an empty string when there is none.
    return QStandardPaths::standardLocations(kind).value(0);
}

// Volumes, Trash and display

namespace {

// Where removable volumes appear when mounted: "/media/<user>/<name>",
// "/run/media/<user>/<name>", "/mnt/<name>". The length of the part before the name, or 0.
qsizetype removableVolumePrefixLength(const QString &path)
{
    // The numbers added to the sizes count the slashes: "/media/user/USB/a.jpg" gives 5 + 4 + 3 =
    // 12, the length of "/media/user/". The size tests make sure that a component for the name
    // follows.
    const QStringList components = path.split(QLatin1Char('/'));
    // components[0] is empty for an absolute path.
    if (components.size() > 3 && components.at(1) == QLatin1String("media"))
        return components.at(1).size() + components.at(2).size() + 3;
    if (components.size() > 4 && components.at(1) == QLatin1String("run") && components.at(2) == QLatin1String("media"))
        return components.at(1).size() + components.at(2).size() + components.at(3).size() + 4;
    if (components.size() > 2 && components.at(1) == QLatin1String("mnt"))
        return 5;
    return 0;
}

QString systemVolumeName()
{
    const QString label = QStorageInfo::root().name();
    return label.isEmpty() ? QCoreApplication::translate("TLString", "Computer") : label;
}

bool isOnSystemVolume(const platform::Volume &volume)
{
    // A path for which no volume was found is treated as lying on the system volume.
    return !volume.isValid() || volume.mountPoint == QLatin1String("/");
}

} // namespace

qint16 TLString::volumeOfPath(const QString &path)
{
    const platform::Volume volume = platform::Volumes::volumeForPath(path);
    return volume.isValid() ? volume.number() : 0;
}

QString TLString::volumeNameForPath(const QString &path)
{
    const platform::Volume volume = platform::Volumes::volumeForPath(path);
    if (!isOnSystemVolume(volume))
        return volume.name();
    // A path below a mount folder that lies on the system volume, as when the drive is not
    // mounted, still names its volume: "/media/user/USB/a.jpg" gives "USB".
    if (const qsizetype prefix = removableVolumePrefixLength(path))
        return path.mid(prefix).section(QLatin1Char('/'), 0, 0);
    return systemVolumeName();
}

QString TLString::hostNameForPath(const QString &path)
{
    return platform::Volumes::volumeForPath(path).host();
}

bool TLString::isFilePathOnSharedVolume(const QString &path)
{
    return platform::Volumes::volumeForPath(path).isNetwork();
}

bool TLString::isFileAtPathInTrash(const QString &path)
{
    return platform::Trash::containsPath(path);
}

bool TLString::isFolderPath(const QString &path)
{
    return !path.isEmpty() && QFileInfo(path).isDir();
}

bool TLString::isVisibleFilePath(const QString &path)
{
    // Only the last component is tested, so a plain file inside a hidden folder counts as visible.
    return !QFileInfo(path).fileName().startsWith(QLatin1Char('.'));
}

bool TLString::pathCanAcceptPath(const QString &applicationPath, const QString &itemPath)
{
    if (!QFileInfo::exists(applicationPath) || !QFileInfo::exists(itemPath))
        return false;
    static const QMimeDatabase database;
    return platform::DesktopEntry::acceptsMimeType(applicationPath, database.mimeTypeForFile(itemPath).name());
}

quint64 TLString::sizeOfFileAtPath(const QString &path)
{
    struct stat buffer = {};
    if (path.isEmpty() || ::stat(QFile::encodeName(path).constData(), &buffer) != 0 || S_ISDIR(buffer.st_mode))
        return 0;
    // This is the space taken on disk, in blocks of 512 bytes, not the length: a one-byte file
    // that occupies 8 blocks gives 4096. Links are followed, and 0 also stands for folders and
    // failures.
    return quint64(buffer.st_blocks) * 512;
}

QString TLString::localizedNameForTrash()
{
    return platform::Trash::localizedName();
}

QString TLString::displayPathWithHost(const QString &path, const QString &host)
{
    if (isFileAtPathInTrash(path))
        return localizedNameForTrash();
    const bool exists = !path.isEmpty() && QFileInfo::exists(path);
    QString result = path;
    // Cutting off the mount point leaves the slash after it, so "/media/user/USB/a.jpg" on a
    // volume named "USB" mounted at "/media/user/USB" becomes "USB/a.jpg". For a path that does
    // not exist, the volume's name can only come from the path itself.
    if (exists) {
        const QString absolute = QDir::cleanPath(QDir(path).absolutePath());
        const platform::Volume volume = platform::Volumes::volumeForPath(absolute);
        result = isOnSystemVolume(volume)
                     ? absolute
                     : volume.name() + absolute.mid(volume.mountPoint.size());
    } else if (const qsizetype prefix = removableVolumePrefixLength(path)) {
        result = path.mid(prefix);
    }
    const QString home = QDir::homePath();
    // "/home/user/Pictures" becomes "user/Pictures". Comparing with the slash added keeps
    // "/home/user2" from matching "/home/user".
    if (home != QLatin1String("/") && (result == home || result.startsWith(home + QLatin1Char('/')))) {
        const QString homeParent = QFileInfo(home).absolutePath();
        result = result.mid(homeParent == QLatin1String("/") ? 1 : homeParent.size() + 1);
    }
    // A slash still in front means that neither a volume name nor the home folder replaced the
    // start. This test has to come after both, or paths in the home folder would get the system
    // volume's name.
    if (result.startsWith(QLatin1Char('/')))
        result.prepend(systemVolumeName());
    // The host passed in counts only for a path that does not exist; otherwise the volume tells
    // its own.
    const QString server = exists ? hostNameForPath(path) : host;
    if (!server.isEmpty())
        result = server + QStringLiteral("\u2002\u25B8\u2002") + result;
    return result;
}

QString TLString::displayPath(const QString &path)
{
    return displayPathWithHost(path, QString());
}

QString TLString::displayStringForDisplayPath(const QString &displayPath)
{
    // A separator that the desktop's usual fonts draw: a character they lack shows as a box.
    QString result = displayPath;
    // Comes last in the chain, because the earlier steps find components by their slashes. The
    // host's separator contains no slash and stays as it is.
    return result.replace(QLatin1Char('/'), QStringLiteral("\u2002\u203A\u2002"));
}

QString TLString::displayStringForPathWithHost(const QString &path, const QString &host)
{
    return displayStringForDisplayPath(displayPathWithHost(path, host));
}

QString TLString::displayStringForPath(const QString &path)
{
    return displayStringForPathWithHost(path, QString());
}
