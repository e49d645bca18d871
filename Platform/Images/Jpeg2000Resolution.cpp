#include "Platform/Images/Jpeg2000Resolution.h"

#include <QIODevice>
#include <QList>
#include <QtEndian>

#include <cmath>
#include <limits>

namespace platform {

namespace {

constexpr double metresPerInch = 0.0254;
// Boxes looked at before giving up: the header box comes right after the signature and the
// file-type box, so a real file needs three.
constexpr int maximumBoxes = 64;
constexpr qint64 resolutionEntrySize = 10; // numerators, denominators, exponents

struct Box
{
    QByteArray type;
    qint64 start = 0;   // of the box header
    qint64 content = 0; // of the contents
    qint64 end = 0;     // one past the last byte
};

// The box whose header starts at `start` of a container ending at `limit`; none when the
// header does not fit or states a length outside the container.
std::optional<Box> boxAt(const QByteArray &header16, qint64 start, qint64 limit)
{
    if (header16.size() < 8)
        return std::nullopt;
    const auto *bytes = reinterpret_cast<const uchar *>(header16.constData());
    qint64 length = qFromBigEndian<quint32>(bytes);
    qint64 headerLength = 8;
    if (length == 1) {
        if (header16.size() < 16)
            return std::nullopt;
        const quint64 extended = qFromBigEndian<quint64>(bytes + 8);
        if (extended > quint64(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        length = qint64(extended);
        headerLength = 16;
    } else if (length == 0) {
        length = limit - start; // the box runs to the end
    }
    if (length < headerLength || length > limit - start)
        return std::nullopt;
    return Box{header16.mid(4, 4), start, start + headerLength, start + length};
}

// The sub-boxes of [from, to) of the bytes.
QList<Box> boxesIn(const QByteArray &data, qint64 from, qint64 to)
{
    QList<Box> boxes;
    for (qint64 at = from; at < to && boxes.size() < maximumBoxes;) {
        const std::optional<Box> box = boxAt(data.mid(at, 16), at, to);
        if (!box)
            return {};
        boxes.append(*box);
        at = box->end;
    }
    return boxes;
}

QByteArray boxBytes(const char *type, const QByteArray &contents)
{
    QByteArray box(4, 0);
    qToBigEndian(quint32(8 + contents.size()), box.data());
    return box + QByteArray(type, 4) + contents;
}

// A resolution in pixels per metre as numerator / 254 × 10^exponent, the numerator as large
// as 16 bits allow, so that common resolutions come back exactly.
bool encode(double dpi, quint16 &numerator, quint16 &denominator, qint8 &exponent)
{
    if (!std::isfinite(dpi) || dpi <= 0)
        return false;
    // dpi / 0.0254 = dpi × 10^(4 - e) / 254 × 10^e
    for (int e = -20; e <= 20; ++e) {
        const double scaled = std::round(dpi * std::pow(10.0, 4 - e));
        if (scaled <= 65535) {
            if (scaled < 1)
                return false;
            numerator = quint16(scaled);
            denominator = 254;
            exponent = qint8(e);
            return true;
        }
    }
    return false;
}

std::optional<double> decode(const uchar *numerator, const uchar *denominator, qint8 exponent)
{
    const double n = qFromBigEndian<quint16>(numerator);
    const double d = qFromBigEndian<quint16>(denominator);
    if (n == 0 || d == 0)
        return std::nullopt;
    return n / d * std::pow(10.0, exponent) * metresPerInch;
}

// Reads the header of the box at `start` of the device.
std::optional<Box> readBox(QIODevice &device, qint64 start, qint64 limit)
{
    if (!device.seek(start))
        return std::nullopt;
    return boxAt(device.read(16), start, limit);
}

} // namespace

bool Jpeg2000Resolution::write(QByteArray &jp2, double horizontal, double vertical)
{
    quint16 vn = 0, vd = 0, hn = 0, hd = 0;
    qint8 ve = 0, he = 0;
    if (!encode(vertical, vn, vd, ve) || !encode(horizontal, hn, hd, he))
        return false;
    const QList<Box> top = boxesIn(jp2, 0, jp2.size());
    if (top.isEmpty() || top.first().type != "jP  ")
        return false;
    for (const Box &header : top) {
        if (header.type != "jp2h")
            continue;
        QByteArray contents;
        const QList<Box> inside = boxesIn(jp2, header.content, header.end);
        if (inside.isEmpty())
            return false;
        for (const Box &box : inside) {
            if (box.type != "res ")
                contents += jp2.mid(box.start, box.end - box.start);
        }
        QByteArray entry(int(resolutionEntrySize), 0);
        auto *bytes = reinterpret_cast<uchar *>(entry.data());
        qToBigEndian(vn, bytes);
        qToBigEndian(vd, bytes + 2);
        qToBigEndian(hn, bytes + 4);
        qToBigEndian(hd, bytes + 6);
        bytes[8] = uchar(ve);
        bytes[9] = uchar(he);
        contents += boxBytes("res ", boxBytes("resc", entry));
        if (contents.size() > std::numeric_limits<qint32>::max() - 8)
            return false;
        jp2.replace(header.start, header.end - header.start, boxBytes("jp2h", contents));
        return true;
    }
    return false;
}

std::optional<Size> Jpeg2000Resolution::read(QIODevice &device)
{
    const qint64 size = device.size();
    std::optional<Box> box = readBox(device, 0, size);
    if (!box || box->type != "jP  ")
        return std::nullopt;
    for (int count = 0; box && count < maximumBoxes; ++count, box = readBox(device, box->end, size)) {
        if (box->type != "jp2h")
            continue;
        const qint64 headerEnd = box->end;
        std::optional<Box> inner = readBox(device, box->content, headerEnd);
        for (int innerCount = 0; inner && innerCount < maximumBoxes; ++innerCount, inner = readBox(device, inner->end, headerEnd)) {
            if (inner->type != "res ")
                continue;
            // Its contents are two boxes of ten bytes at most.
            if (inner->end - inner->content > 2 * (16 + resolutionEntrySize) || !device.seek(inner->content))
                return std::nullopt;
            const QByteArray contents = device.read(inner->end - inner->content);
            std::optional<Size> display;
            for (const Box &entry : boxesIn(contents, 0, contents.size())) {
                if (entry.end - entry.content != resolutionEntrySize || (entry.type != "resc" && entry.type != "resd"))
                    continue;
                const auto *bytes = reinterpret_cast<const uchar *>(contents.constData() + entry.content);
                const std::optional<double> vertical = decode(bytes, bytes + 2, qint8(bytes[8]));
                const std::optional<double> horizontal = decode(bytes + 4, bytes + 6, qint8(bytes[9]));
                if (!vertical || !horizontal)
                    continue;
                const Size resolution{*horizontal, *vertical};
                if (entry.type == "resc")
                    return resolution;
                display = resolution;
            }
            return display;
        }
        return std::nullopt;
    }
    return std::nullopt;
}

} // namespace platform
