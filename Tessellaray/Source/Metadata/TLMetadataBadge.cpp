#include "Tessellaray/Source/Metadata/TLMetadataBadge.h"

#include <QCache>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

namespace {

// What a badge's layer looks like; badges that agree on all of it draw the same pixels.
struct LayerKey
{
    QString text;
    QFont font;
    QSize size;
    qreal scale;
    int style;
    int plateInset;
    QRgb textColor;
    QRgb backgroundColor;
    QRgb borderColor;
    bool dark;

    bool operator==(const LayerKey &other) const
    {
        return text == other.text && size == other.size && scale == other.scale && style == other.style
            && plateInset == other.plateInset && textColor == other.textColor
            && backgroundColor == other.backgroundColor && borderColor == other.borderColor && dark == other.dark
            && font == other.font;
    }
};

size_t qHash(const LayerKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.size.width(), key.size.height(), key.style, key.plateInset, key.textColor,
                      key.backgroundColor, key.borderColor, key.dark);
}

// Layers drawn recently, shared by every badge. A grid in the metadata display mode paints
// dozens of badges on every frame, most of them with texts that recur from cell to cell
// ("ISO 200", a keyword), and drawing a layer (a rounded plate clipped with antialiasing and
// its text laid out) costs far more than copying it. A few megabytes hold thousands.
QCache<LayerKey, QImage> &keptLayers()
{
    static QCache<LayerKey, QImage> layers(4 * 1024 * 1024);
    return layers;
}

QRgb rgbaOf(const QColor &color)
{
    return color.isValid() ? color.rgba() : 0;
}

} // namespace

TLMetadataBadge::TLMetadataBadge(Style style, QWidget *parent) : QLabel(parent), m_style(style)
{
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QFont small = font();
    small.setPointSizeF(small.pointSizeF() * 0.85);
    setFont(small);
    setMargin(0);
}

void TLMetadataBadge::applyStyle(bool dark)
{
    m_dark = dark;
    update();
}

void TLMetadataBadge::setPlateInset(int horizontal)
{
    m_plateInset = std::max(0, horizontal);
    updateGeometry();
    update();
}

void TLMetadataBadge::setValue(const QString &text)
{
    setText(text);
    setVisible(!text.isNull());
}

QColor TLMetadataBadge::secondaryLabelColor() const
{
    QColor color = palette().color(QPalette::WindowText);
    color.setAlphaF(0.55f);
    return color;
}

QColor TLMetadataBadge::textColor() const
{
    if (m_style == Style::Outlined)
        return secondaryLabelColor();
    // Dark text on a light plate in a dark view, light text on a dark plate in a light one;
    // opaque, since the plate itself lets the view through.
    return m_dark ? QColor(Qt::black) : QColor(Qt::white);
}

QColor TLMetadataBadge::backgroundColor() const
{
    if (m_style == Style::Outlined)
        return {};
    // A third of white, dark enough under white text to read at small sizes.
    return m_dark ? QColor(Qt::white) : QColor::fromRgbF(1.0f / 3, 1.0f / 3, 1.0f / 3);
}

QColor TLMetadataBadge::borderColor() const
{
    if (m_style != Style::Outlined)
        return {};
    return m_dark ? QColor(Qt::gray) : secondaryLabelColor();
}

qreal TLMetadataBadge::cornerRadius() const
{
    return m_style == Style::Token ? 6 : 2;
}

qreal TLMetadataBadge::layerOpacity() const
{
    // The plates stay slightly translucent; at half opacity small text on them no longer
    // stands out from the view behind.
    return m_style == Style::Outlined ? 0.75 : 0.85;
}

QSize TLMetadataBadge::sizeHint() const
{
    if (m_measuredWidth < 0 || m_measuredText != text() || m_measuredFont != font()) {
        const QFontMetrics metrics(font());
        m_measuredText = text();
        m_measuredFont = font();
        m_measuredWidth = metrics.horizontalAdvance(m_measuredText);
        m_measuredHeight = metrics.height();
    }
    const int padding = m_style == Style::Token ? 0 : 6;
    return QSize(m_measuredWidth + padding + 2 * m_plateInset, m_measuredHeight + 2);
}

QSize TLMetadataBadge::minimumSizeHint() const
{
    return sizeHint();
}

void TLMetadataBadge::paintEvent(QPaintEvent *)
{
    const qreal scale = devicePixelRatioF();
    const LayerKey key{text(),
                       font(),
                       size(),
                       scale,
                       int(m_style),
                       m_plateInset,
                       rgbaOf(textColor()),
                       rgbaOf(backgroundColor()),
                       rgbaOf(borderColor()),
                       m_dark};
    QImage layer;
    if (const QImage *kept = keptLayers().object(key)) {
        layer = *kept;
    } else {
        layer = drawLayer(scale);
        if (layer.isNull())
            return;
        keptLayers().insert(key, new QImage(layer), std::max<qsizetype>(1, layer.sizeInBytes()));
    }
    QPainter painter(this);
    painter.setOpacity(layerOpacity());
    painter.drawImage(QPointF(0, 0), layer);
}

QImage TLMetadataBadge::drawLayer(qreal scale) const
{
    // Plate and text make one layer, which then goes over the view at the layer's opacity:
    // drawn one after the other at that opacity, the text would sink into the plate.
    QImage layer((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return {};
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    QPainter painter(&layer);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF plate = QRectF(rect()).adjusted(m_plateInset, 0, -m_plateInset, 0);
    QPainterPath path;
    path.addRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius(), cornerRadius());
    if (const QColor background = backgroundColor(); background.isValid())
        painter.fillPath(path, background);
    if (const QColor border = borderColor(); border.isValid()) {
        painter.setPen(QPen(border, 1));
        painter.drawPath(path);
    }
    painter.setClipPath(path);
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(plate, Qt::AlignCenter, text());
    painter.end();
    return layer;
}
