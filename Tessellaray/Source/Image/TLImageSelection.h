#pragma once

#include "Platform/Geometry/AffineTransform.h"
#include "Platform/Geometry/Point.h"
#include "Platform/Geometry/Rect.h"

#include <QCursor>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <optional>

namespace platform {
class GraphicsContext;
}

// Parts of a selection, shared with the image view's mouse handling and with the corner
// codes of ConstrainAndPinRectWithAspectRatio. "Bottom" is the minimum y, "left" the minimum x.
namespace TLSelectionPart {
inline constexpr qint32 Outside = 0;
inline constexpr qint32 BottomLeft = 1;
inline constexpr qint32 BottomRight = 2;
inline constexpr qint32 TopRight = 3;
inline constexpr qint32 TopLeft = 4;
inline constexpr qint32 Bottom = 5;
inline constexpr qint32 Right = 6;
inline constexpr qint32 Top = 7;
inline constexpr qint32 Left = 8;
inline constexpr qint32 Inside = 100;
} // namespace TLSelectionPart

// One handle of a selection: its part, its square in display coordinates and its cursor.
struct TLSelectionHandle
{
    qint32 part = 0;
    platform::Rect rect;
    QCursor cursor;
};

// The rectangle selected in an image window, kept in image pixels so that it survives zoom,
// rotation, flips and window changes. Its display frame is that rectangle under a zoom and
// a transform, in the image view's content-relative points (y up). Main thread only.
class TLImageSelection
{
public:
    explicit TLImageSelection(QWidget *view = nullptr) : m_view(view) {}

    // Image pixels, y up.
    platform::Rect frame() const { return m_frame; }
    void setFrame(platform::Rect frame) { m_frame = frame; }
    // The view whose backing pixels the display frame is aligned to; not owned.
    QWidget *view() const { return m_view; }
    void setView(QWidget *view) { m_view = view; }

    bool hasSelection() const { return !m_frame.isEmpty(); }

    // The cursor of a part's handle; the arrow for any other part or none.
    static QCursor cursorForPart(std::optional<qint32> part);

    platform::Rect displayFrameWithScale(float scale, const platform::AffineTransform &transform) const;
    // Keeps the fractions: only reading back as a display frame rounds.
    void setDisplayFrame(platform::Rect rect, float scale, const platform::AffineTransform &transform);
    // Corners 1 to 4, then, unless constrained to a ratio, edges 5 to 8.
    QList<TLSelectionHandle> controlPointRectsWithScale(float scale, const platform::AffineTransform &transform,
                                                        bool constrained) const;
    qint32 pointInSelection(platform::Point point, float scale, const platform::AffineTransform &transform,
                            bool constrained) const;
    // Dims `bounds` (the visible content grown by 5 points) outside the selection and draws
    // its frame, the thirds grid while `active`, and the handles.
    void drawInRect(platform::Rect bounds, float scale, const platform::AffineTransform &transform, bool constrained,
                    bool active, platform::GraphicsContext *context) const;

private:
    platform::Rect m_frame;
    QPointer<QWidget> m_view;
};
