#pragma once

class QColor;
class QImage;

namespace platform {

class GraphicsContext;
struct Rect;
class Shadow;

// The shadow that `caster` throws, as an image of the caster's size to be composited over
// what lies beneath: the caster's alpha blurred by the shadow's blur radius (a Gaussian whose
// standard deviation is half the radius), in the shadow's colour, moved by the shadow's y-up
// offset. Offsets and radius are in points; `scale` is pixels per point. Shadow that falls
// outside the caster's bounds is cut off. Premultiplied ARGB; null for a null caster.
QImage shadowImage(const QImage &caster, const Shadow &shadow, double scale);

// Draws the shadow that filling the y-up rectangle with the colour throws, at the context's
// pixel density; the caller fills the rectangle over it.
void drawShadowOfRect(GraphicsContext &context, const Rect &rect, const QColor &color, const Shadow &shadow);

} // namespace platform
