#include "Tessellaray/Source/Core/TLData.h"

#include <zlib.h>

#include <limits>

namespace {

constexpr qsizetype compressionStep = 16384;

// zlib counts in 32 bits; larger inputs are not supported.
bool fitsZlib(qsizetype size)
{
    return size >= 0 && quint64(size) <= std::numeric_limits<uInt>::max();
}

} // namespace

QByteArray TLData::dataCompressedWithGZIP(const QByteArray &data)
{
    if (data.isEmpty())
        return data;
    if (!fitsZlib(data.size()))
        return {};

    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return {};

    QByteArray output(compressionStep, Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    int status = Z_OK;
    do {
        if (qsizetype(stream.total_out) >= output.size())
            output.resize(output.size() + compressionStep);
        stream.next_out = reinterpret_cast<Bytef *>(output.data()) + stream.total_out;
        stream.avail_out = uInt(output.size() - qsizetype(stream.total_out));
        status = deflate(&stream, Z_FINISH);
    } while (status == Z_OK || (status == Z_BUF_ERROR && stream.avail_out == 0));

    const qsizetype produced = qsizetype(stream.total_out);
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        return {};
    output.truncate(produced);
    return output;
}

QByteArray TLData::dataDecompressedWithGZIP(const QByteArray &data)
{
    if (data.isEmpty())
        return data;
    if (!fitsZlib(data.size()))
        return {};

    const qsizetype step = qMax<qsizetype>(data.size() / 2, 64);
    QByteArray output(data.size() + step, Qt::Uninitialized);

    z_stream stream{};
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(data.constData()));
    stream.avail_in = uInt(data.size());
    if (inflateInit2(&stream, 15 + 32) != Z_OK)
        return {};

    int status = Z_OK;
    while (status == Z_OK) {
        if (qsizetype(stream.total_out) >= output.size()) {
            if (output.size() + step > maximumInflatedSize) {
                status = Z_MEM_ERROR;
                break;
            }
            output.resize(output.size() + step);
        }
        stream.next_out = reinterpret_cast<Bytef *>(output.data()) + stream.total_out;
        stream.avail_out = uInt(output.size() - qsizetype(stream.total_out));
        status = inflate(&stream, Z_SYNC_FLUSH);
    }

    const qsizetype produced = qsizetype(stream.total_out);
    const bool ended = inflateEnd(&stream) == Z_OK;
    if (status != Z_STREAM_END || !ended)
        return {};
    output.truncate(produced);
    return output;
}
