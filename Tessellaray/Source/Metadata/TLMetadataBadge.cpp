#include "Tessellaray/Source/Metadata/TLMetadataBadge.h"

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
    // Dark text on a light plate in a dark view, light text on a dark plate in a light one.
    return QColor::fromRgbF(m_dark ? 0 : 1, m_dark ? 0 : 1, m_dark ? 0 : 1, 0.75f);
}

QColor TLMetadataBadge::backgroundColor() const
{
    if (m_style == Style::Outlined)
        return {};
    return m_dark ? QColor(Qt::white) : QColor(Qt::darkGray);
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
    return m_style == Style::Outlined ? 0.75 : 0.5;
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
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(layerOpacity());
    const QRectF plate = QRectF(rect()).adjusted(m_plateInset, 0, -m_plateInset, 0);
    QPainterPath path;
    path.addRoundedRect(plate.adjusted(0.5, 0.5, -0.5, -0.5), cornerRadius(), cornerRadius());
    if (const QColor background = backgroundColor(); background.isValid())
        painter.fillPath(path, background);
    if (const QColor border = borderColor(); border.isValid()) {
        painter.setPen(QPen(border, 1));
        painter.drawPath(path);
    }
    // The text is drawn through the plate's opacity, as one layer.
    painter.setClipPath(path);
    painter.setPen(textColor());
    painter.setFont(font());
    painter.drawText(plate, Qt::AlignCenter, text());
}
