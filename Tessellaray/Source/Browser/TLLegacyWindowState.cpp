/*
 * Turns the view settings of two older storage forms into one kind of map under the window-state
 * keys. The tagged form is walked record by record through the caller's reader, and values spread
 * over several records are combined after the loop; the untagged form is picked by byte offset out
 * of a fixed big-endian block. In both, a flag that is off or a scroll offset of zero leaves its
 * key out, so absence carries meaning. Crop rectangles come out top-down and need convertCropRect
 * once the picture's size is known.
 */
#include "Tessellaray/Source/Browser/TLLegacyWindowState.h"

#include "Platform/Geometry/GeometryStrings.h"
#include "Platform/Time/MediaTime.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Browser/Reader/TLDeserializer.h"
#include "Tessellaray/Source/Core/TLScroller.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <cmath>

namespace {

// Packs four letters with the first in the highest byte, so "bnds" becomes 0x626E6473 and can be a
// case label. The array length of 5 counts the terminating null, so a literal of any other length
// does not compile. The quint8 casts keep a negative char from spreading its sign into the other
// bytes.
constexpr quint32 code(const char (&text)[5])
{
    return quint32(quint8(text[0])) << 24 | quint32(quint8(text[1])) << 16 | quint32(quint8(text[2])) << 8
           | quint32(quint8(text[3]));
}

// Older movie times count in 1/600 second.
constexpr qint64 olderTimeScale = 600;

// A rectangle in the older form: x left, y top, and its width and height.
platform::Rect topDownRect(const TLQDRect &rect)
{
    // Nothing is normalised here: left 300 with right 100 gives a width of -200.
    return platform::Rect(rect.left, rect.top, double(rect.right) - rect.left, double(rect.bottom) - rect.top);
}

// The window's top-left corner for its content rectangle in older screen coordinates. The
// window manager draws the title bar and places the frame itself, so the content's own
// corner is the best that can be said here.
QString topLeftString(const TLQDRect &content)
{
    return platform::stringFromPoint(TopLeftOfRect(NSRectFromQDScreenRect(content)));
}

// Halves away from zero.
qint64 roundedDegrees(double degrees)
{
    return qint64(std::round(degrees));
}

// The block's bytes in an array of its own. Out of line: inlined, GCC cannot tell that the
// caller's length check rules out the shared empty array and warns of reads past it.
[[gnu::noinline]] std::array<char, TLLegacyWindowState::untaggedBlockSize> blockBytes(const QByteArray &block)
{
    // The array starts zeroed and the copy stops at the shorter of the two lengths, so a short
    // block would leave zeros at the end.
    std::array<char, TLLegacyWindowState::untaggedBlockSize> raw{};
    std::copy_n(block.constData(), std::min<qsizetype>(block.size(), qsizetype(raw.size())), raw.begin());
    return raw;
}

// Writes the key for true alone. Code below relies on this when it uses contains() as the test for
// a flag.
void setFlag(QVariantMap &state, const QString &key, bool on)
{
    if (on)
        state.insert(key, true);
}

} // namespace

QVariantMap TLLegacyWindowState::fromTaggedData(TLDeserializer &reader)
{
    QVariantMap state;
    // Signed on purpose of the loop: a stored count of 0x8000 or more turns negative and reads no
    // records.
    const auto count = qint16(reader.readShort());
    TLQDRect content;
    bool hasContent = false;
    quint32 flags = 0;
    qint16 horizontalOffset = 0, verticalOffset = 0;
    qint32 selectionStart = 0, selectionDuration = 0;
    // Each read moves the reader on, so these four statements must stay in the file's order: top,
    // left, bottom, right.
    const auto readRect = [&reader] {
        TLQDRect rect;
        rect.top = qint16(reader.readShort());
        rect.left = qint16(reader.readShort());
        rect.bottom = qint16(reader.readShort());
        rect.right = qint16(reader.readShort());
        return rect;
    };
    for (qint16 i = 0; i < count && !reader.atEnd(); ++i) {
        quint32 size = 0;
        // The size is used for unknown tags alone; the known ones read a fixed layout, such as
        // four shorts for a rectangle.
        const quint32 tag = reader.nextTagAndSize(&size);
        switch (tag) {
        case code("bnds"):
            content = readRect();
            hasContent = true;
            state.insert(TLWindowStateTopLeftKey, topLeftString(content));
            break;
        case code("crop"):
            state.insert(TLWindowStateOlderCropRectKey, platform::stringFromRect(topDownRect(readRect())));
            break;
        case code("selr"):
            state.insert(TLWindowStateOlderSelectionRectKey, platform::stringFromRect(topDownRect(readRect())));
            break;
        case code("flgs"):
            flags = reader.readInt();
            break;
        case code("hoff"):
            horizontalOffset = qint16(reader.readShort());
            break;
        case code("voff"):
            verticalOffset = qint16(reader.readShort());
            break;
        case code("rate"):
            state.insert(TLWindowStateRateKey, reader.readDouble());
            break;
        // The two large constants are 2^32 - 90 and 2^32 - 180, so 4294967206 is read as -90 and
        // 4294967116 as a half turn. Other values outside -180 to 180, such as 400, become 0, and
        // -180 is folded into 180 so that a half turn has one form.
        case code("rotd"): {
            double degrees = reader.readDouble();
            // Turns to the left were stored as unsigned 32-bit numbers.
            if (degrees == 4294967206.0)
                degrees = -90;
            else if (degrees == 4294967116.0)
                degrees = 180;
            else if (!(degrees >= -180 && degrees <= 180))
                degrees = 0; // also a value that is no number
            else if (degrees == -180)
                degrees = 180;
            state.insert(TLWindowStateRotationKey, roundedDegrees(degrees));
            break;
        }
        case code("sels"):
            // Start and duration arrive as separate records in whatever order, so they are held
            // back and joined into one range after the loop.
            selectionStart = qint32(reader.readInt());
            break;
        case code("seld"):
            selectionDuration = qint32(reader.readInt());
            break;
        // Counted in 1/600 second: a stored 1200 is two seconds.
        case code("time"):
            state.insert(TLWindowStateMovieTimeKey,
                         platform::MediaTime{qint32(reader.readInt()), olderTimeScale, 0}.text());
            break;
        // Signed fixed point with eight fraction bits: 256 is full scale 1.0 and 128 is 0.5.
        case code("volu"):
            state.insert(TLWindowStateVolumeKey, float(qint16(reader.readShort())) / 256.0f);
            break;
        case code("zoom"): {
            const double zoom = reader.readDouble();
            // Both bounds are exclusive, and a NaN fails the comparisons too; the key is then left
            // out.
            if (zoom > 0 && zoom < 10)
                state.insert(TLWindowStateZoomKey, zoom);
            break;
        }
        default:
            // Steps over the unknown payload. Without this its bytes would be taken for the next
            // tag and size.
            reader.advanceOffset(size);
            break;
        }
    }
    // The flags are applied after the loop so that a list without a "flgs" record is covered as
    // well. It leaves flags at 0, which sets the two keys below whose bits are inverted, 0x010 and
    // 0x020.
    setFlag(state, TLWindowStateFullScreenKey, flags & 0x001);
    setFlag(state, TLWindowStateFlippedHorizontalKey, flags & 0x004);
    setFlag(state, TLWindowStateFlippedVerticalKey, flags & 0x008);
    setFlag(state, TLWindowStateLoopsKey, flags & 0x040);
    setFlag(state, TLWindowStateOlderLoopsKey, flags & 0x080);
    setFlag(state, TLWindowStatePlaysSelectionOnlyKey, flags & 0x100);
    setFlag(state, TLWindowStateOlderPlaybackKey, flags & 0x200);
    setFlag(state, TLWindowStateRestoresScrollingKey, !(flags & 0x010));
    setFlag(state, TLWindowStateControlsHiddenKey, !(flags & 0x020));
    if (horizontalOffset != 0 || verticalOffset != 0)
        state.insert(TLWindowStateOlderScrollPositionKey,
                     platform::stringFromPoint(platform::Point{double(horizontalOffset), double(verticalOffset)}));
    // The duration decides: a start without a duration is no selection and is dropped.
    if (selectionDuration != 0)
        state.insert(TLWindowStateMovieSelectionKey,
                     platform::MediaTimeRange{{selectionStart, olderTimeScale, 0}, {selectionDuration, olderTimeScale, 0}}
                         .text());
    // Must follow the flags, since it asks for the key that setFlag may have inserted. The
    // scroller's thickness is added to both sides: a content of 640 by 480 with a scroller of 15
    // gives 655 by 495.
    if (hasContent && state.contains(TLWindowStateRestoresScrollingKey)) {
        const platform::Rect rect = NSRectFromQDScreenRect(content);
        if (!rect.isEmpty()) {
            const int scroller = TLScroller::visibleSizeForControlSize(TLScroller::ControlSize::Regular);
            state.insert(TLWindowStateContentSizeKey,
                         platform::stringFromSize({rect.size.width + scroller, rect.size.height + scroller}));
        }
    }
    return state;
}

// Reads fields at fixed offsets. Several of them, such as those at 58, 62 and 70, are not aligned
// to four bytes, which is why they go through qFromBigEndian on a byte pointer and not through a
// cast.
QVariantMap TLLegacyWindowState::fromUntaggedData(const QByteArray &block)
{
    QVariantMap state;
    // This check must come before any offset is used; the highest read, the volume at 82, ends
    // exactly at byte 84.
    if (block.size() != untaggedBlockSize)
        return state;
    const auto raw = blockBytes(block);
    const char *bytes = raw.data();
    const auto u8 = [bytes](int offset) { return quint8(bytes[offset]); };
    const auto u32 = [bytes](int offset) { return qFromBigEndian<quint32>(bytes + offset); };
    const auto rectAt = [bytes](int offset) {
        return TLQDRect{qFromBigEndian<qint16>(bytes + offset), qFromBigEndian<qint16>(bytes + offset + 2),
                        qFromBigEndian<qint16>(bytes + offset + 4), qFromBigEndian<qint16>(bytes + offset + 6)};
    };
    const TLQDRect content = rectAt(0);
    state.insert(TLWindowStateTopLeftKey, topLeftString(content));
    // Byte 47 also decides the restores-scrolling flag below, so size and flag appear together.
    // Unlike the tagged form, no scroller thickness is added.
    if (u8(47) == 0)
        state.insert(TLWindowStateContentSizeKey,
                     platform::stringFromSize({double(content.right) - content.left, double(content.bottom) - content.top}));
    state.insert(TLWindowStateOlderCropRectKey, platform::stringFromRect(topDownRect(rectAt(8))));
    state.insert(TLWindowStateOlderSelectionRectKey, platform::stringFromRect(topDownRect(rectAt(16))));
    // Fixed point with sixteen fraction bits: 0x00018000 is 1.5. Zero leaves the key out.
    if (const quint32 zoom = u32(32))
        state.insert(TLWindowStateZoomKey, float(double(zoom) / 65536.0));
    if (const quint32 rotation = u32(36))
        state.insert(TLWindowStateRotationKey, roundedDegrees(double(rotation) / 65536.0));
    const auto horizontal = qFromBigEndian<qint16>(bytes + 40);
    const auto vertical = qFromBigEndian<qint16>(bytes + 42);
    if (horizontal != 0 || vertical != 0)
        state.insert(TLWindowStateOlderScrollPositionKey,
                     platform::stringFromPoint(platform::Point{double(horizontal), double(vertical)}));
    setFlag(state, TLWindowStateFlippedHorizontalKey, u8(45) != 0);
    setFlag(state, TLWindowStateFlippedVerticalKey, u8(46) != 0);
    // This byte and the next are inverted, like bits 0x010 and 0x020 of the tagged form: zero
    // inserts the key.
    setFlag(state, TLWindowStateRestoresScrollingKey, u8(47) == 0);
    setFlag(state, TLWindowStateControlsHiddenKey, u8(48) == 0);
    setFlag(state, TLWindowStateLoopsKey, u8(49) != 0);
    setFlag(state, TLWindowStateOlderLoopsKey, u8(50) != 0);
    setFlag(state, TLWindowStatePlaysSelectionOnlyKey, u8(51) != 0);
    setFlag(state, TLWindowStateOlderPlaybackKey, u8(52) != 0);
    // One time scale serves the movie time and both ends of the selection: a time of 300 at scale
    // 600 is half a second.
    const qint64 scale = u32(62);
    if (const quint32 time = u32(58))
        state.insert(TLWindowStateMovieTimeKey, platform::MediaTime{time, scale, 0}.text());
    if (const quint32 duration = u32(74))
        state.insert(TLWindowStateMovieSelectionKey,
                     platform::MediaTimeRange{{u32(70), scale, 0}, {duration, scale, 0}}.text());
    if (const quint32 rate = u32(78))
        state.insert(TLWindowStateRateKey, float(double(rate) / 65536.0));
    if (const quint16 volume = qFromBigEndian<quint16>(bytes + 82))
        state.insert(TLWindowStateVolumeKey, float(volume) / 256.0f);
    return state;
}

// Taking the older key out makes the conversion happen once; a second call finds nothing to flip.
// With a zero width or height the older key stays, so the call can be repeated when the size is
// known.
void TLLegacyWindowState::convertCropRect(QVariantMap &windowState, double width, double height)
{
    if (width == 0 || height == 0 || !windowState.contains(TLWindowStateOlderCropRectKey))
        return;
    platform::Rect crop = platform::rectFromString(windowState.take(TLWindowStateOlderCropRectKey).toString());
    // Moves the origin from the top edge to the bottom edge: in a picture 600 high, a crop at y 50
    // with height 200 lands at 600 - 50 - 200 = 350.
    crop.origin.y = height - crop.origin.y - crop.size.height;
    windowState.insert(TLWindowStateCropRectKey, platform::stringFromRect(crop));
}
