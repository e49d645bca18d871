#pragma once

#include <QByteArray>
#include <QVariantMap>

class TLDeserializer;

// The window states that older catalog files recorded per item, turned into window-state
// dictionaries: the view settings list of tagged version 1 and the fixed 84-byte block of
// the untagged versions. Rectangles and scroll points keep their older top-down form under
// their own keys ("olcr", "olsr", "olsp"). An empty dictionary means no window state.
class TLLegacyWindowState
{
public:
    TLLegacyWindowState() = delete;

    static constexpr qsizetype untaggedBlockSize = 84;

    // Reads a view-settings list (its count, then its records) at the reader's position.
    static QVariantMap fromTaggedData(TLDeserializer &reader);
    // The block, always big-endian; empty for data of any other length than 84 bytes.
    static QVariantMap fromUntaggedData(const QByteArray &block);
    // With the picture's pixel size known, the older top-down crop rectangle becomes the
    // bottom-up crop ("crpr") that windows use.
    static void convertCropRect(QVariantMap &windowState, double width, double height);
};
