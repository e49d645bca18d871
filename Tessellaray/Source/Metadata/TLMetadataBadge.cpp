#include "Tessellaray/Source/Metadata/TLMetadataBadge.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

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
    // Plate and text make one layer, which then goes over the view at the layer's opacity:
    // drawn one after the other at that opacity, the text would sink into the plate.
    const qreal scale = devicePixelRatioF();
    QImage layer((QSizeF(size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
    if (layer.isNull())
        return;
    layer.setDevicePixelRatio(scale);
    layer.fill(Qt::transparent);
    {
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
    }
    QPainter painter(this);
    painter.setOpacity(layerOpacity());
    painter.drawImage(QPointF(0, 0), layer);
}
