#pragma once

#include <QByteArray>

// Byte transformations shared by everything that stores data: compression, and (later)
// encryption and digests. Every operation returns new bytes, or a null QByteArray on failure.
class TLData
{
public:
    // The gzip stream (RFC 1952) of the bytes, as zlib writes it at its default level.
    // Empty input comes back empty, without a header.
    static QByteArray dataCompressedWithGZIP(const QByteArray &data);

    // The inflated bytes of a complete gzip or zlib stream; null for anything else (damaged,
    // truncated or uncompressed data, or output beyond maximumInflatedSize). Empty input
    // comes back empty.
    static QByteArray dataDecompressedWithGZIP(const QByteArray &data);

    static constexpr qsizetype maximumInflatedSize = qsizetype(1) << 30;
};
