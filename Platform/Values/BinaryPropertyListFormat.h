#pragma once

#include <QtGlobal>

// The layout of "bplist00" that the binary reader and writer share.
namespace platform::bplist {

inline constexpr char magic[] = "bplist00";
inline constexpr quint64 headerSize = 8;

// Trailer: 6 unused bytes, offset size, reference size, then three big-endian 64-bit numbers:
// object count, top object, offset of the offset table.
inline constexpr quint64 trailerSize = 32;

// Whole marker bytes.
enum Marker : quint8 {
    FalseMarker = 0x08,
    TrueMarker = 0x09,
    DateMarker = 0x33,
    RealMarker = 0x23,
};

// The high half of a marker byte; the low half is a size or a count (0xf: a count follows).
enum Type : quint8 {
    IntegerType = 0x1,
    RealType = 0x2,
    DataType = 0x4,
    AsciiStringType = 0x5,
    Utf16StringType = 0x6,
    UidType = 0x8,
    ArrayType = 0xa,
    SetType = 0xc,
    DictionaryType = 0xd,
};

inline constexpr quint8 countFollows = 0x0f;

} // namespace platform::bplist
