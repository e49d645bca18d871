/*
 * Makes JPEG test pictures that are repeatable from a seed, and folders filled with them. Drawing
 * and encoding is the slow way to get a picture, so larger sets are completed by patching the
 * quantization tables of drawn ones, which gives different bytes without decoding or encoding
 * again. The folder itself is then filled with links to these originals, which stay in their own
 * folder for later runs.
 */
#include "bench/support/GeneratedPhoto.h"

#include "Platform/Images/Bitmap.h"
#include "Platform/Images/ImageDestination.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>

#include <unistd.h>

bool writeGeneratedPhoto(const QString &path, int seed, QSize size)
{
    QImage image(size, QImage::Format_RGB888);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    // The seed turns the hue: seed 10 gives 370 % 360 = 10 at one corner and 130 at the other.
    gradient.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 160, 220));
    gradient.setColorAt(1, QColor::fromHsv((seed * 37 + 120) % 360, 200, 90));
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator noise{quint32(seed)};
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv(noise.bounded(360), noise.bounded(256), noise.bounded(256), 120));
        painter.setPen(Qt::NoPen);
        // Shapes scale with the picture, so every size looks alike.
        const int reach = std::max(100, size.width() * 900 / 6000);
        // At 6000 pixels wide reach is 900, so widths and heights run from 50 to 899; at 1200
        // wide, from 10 to 179.
        painter.drawEllipse(noise.bounded(size.width()), noise.bounded(size.height()), noise.bounded(reach / 18, reach),
                            noise.bounded(reach / 18, reach));
    }
    // Painting has to end before the pixels are changed directly below.
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        // Three bytes per pixel, each moved by -8 to 8 and held within 0 to 255. Rows are fetched
        // one by one because QImage pads them to whole 32-bit words.
        for (int x = 0; x < image.width() * 3; ++x)
            line[x] = uchar(qBound(0, line[x] + int(noise.bounded(17)) - 8, 255));
    }
    platform::ImageDestination destination(QStringLiteral("public.jpeg"));
    destination.setQuality(0.9);
    return destination.writeToFile(path, platform::Bitmap::fromImage(image));
}

QByteArray jpegVariant(const QByteArray &jpeg, int variant)
{
    // Three steps, each raised by 0-12: 13^3 variants.
    constexpr int base = 13;
    // The digits of variant in base 13: 200 = 5 + 2 * 13 + 1 * 169 gives 5, 2 and 1.
    const int raise[3] = {variant % base, variant / base % base, variant / (base * base) % base};
    QByteArray result = jpeg;
    auto *bytes = reinterpret_cast<uchar *>(result.data());
    const qsizetype size = result.size();
    bool changed = false;
    qsizetype at = 2; // after the start-of-image marker
    while (at + 4 <= size && bytes[at] == 0xFF) {
        const uchar marker = bytes[at + 1];
        // Big-endian, and it counts its own two bytes but not the marker's two, so the next
        // segment starts at at + 2 + length.
        const qsizetype length = (bytes[at + 2] << 8) | bytes[at + 3];
        if (marker == 0xDA || length < 2 || at + 2 + length > size)
            break; // the scan, or a damaged segment: no table lies beyond
        if (marker == 0xDB) {
            // One or more tables, each a precision-and-number byte and 64 steps in zig-zag
            // order (the last ones are the highest frequencies).
            qsizetype table = at + 4;
            const qsizetype end = at + 2 + length;
            while (table < end) {
                const bool sixteenBit = (bytes[table] >> 4) != 0;
                const qsizetype steps = table + 1;
                if (sixteenBit || steps + 64 > end)
                    break;
                for (int i = 0; i < 3; ++i) {
                    // Steps 63, 62 and 61 of the table. They are overwritten in place, so no
                    // segment length changes.
                    uchar &step = bytes[steps + 63 - i];
                    step = uchar(std::min(255, step + raise[i]));
                }
                changed = true;
                table = steps + 64;
            }
        }
        at += 2 + length;
    }
    // Empty means no table could be changed, which the folder maker treats as a failure.
    return changed ? result : QByteArray();
}

bool makeGeneratedPhotoFolder(const QString &originalsFolder, const QString &folder, int count, int distinct, QSize size)
{
    // Drawn pictures: each takes about a second at 12 megapixels, so only a few dozen are.
    constexpr int drawn = 40;
    const QDir originalsDirectory(originalsFolder);
    QDir().mkpath(originalsFolder);
    // More originals than names would never be used. The clamp needs a count of at least 1.
    distinct = std::clamp(distinct, 1, count);
    QStringList originals;
    for (int i = 0; i < distinct; ++i) {
        const QString path = originalsDirectory.filePath(QStringLiteral("photo-%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        originals << path;
        // Pictures from an earlier run are kept, so only the missing ones are made.
        if (QFile::exists(path))
            continue;
        if (i < drawn) {
            if (!writeGeneratedPhoto(path, i + 1, size))
                return false;
            continue;
        }
        // Picture 85 is variant 2 of picture 5. Here i is at least 40, so the variant is never 0,
        // which would repeat the drawn picture.
        QFile source(originals.at(i % drawn));
        if (!source.open(QIODevice::ReadOnly))
            return false;
        const QByteArray variant = jpegVariant(source.readAll(), i / drawn);
        QFile target(path + QStringLiteral(".part"));
        if (variant.isEmpty() || !target.open(QIODevice::WriteOnly) || target.write(variant) != variant.size()
            || !target.flush())
            return false;
        target.close();
        // Renamed when complete, so that an interrupted run never leaves half a picture.
        if (!QFile::rename(target.fileName(), path))
            return false;
    }
    // Removing old links takes away names only; the originals keep their data.
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        // With 20 distinct pictures, name 45 leads to original 5.
        const QString original = originals.at(i % distinct);
        const QString name = QDir(folder).filePath(QStringLiteral("photo-%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        // A hard link takes no further space for the picture; where linking fails, as between file
        // systems, a full copy serves instead.
        if (::link(QFile::encodeName(original).constData(), QFile::encodeName(name).constData()) != 0
            && !QFile::copy(original, name))
            return false;
    }
    return true;
}
