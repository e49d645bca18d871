/*
 * A label whose height can be capped at a number of lines. heightForWidth() and both size hints
 * pass their result through limitedHeight(), so a layout meets the same limit whichever it asks.
 */
#include "Tessellaray/Source/Metadata/TLMetadataTextField.h"

#include <QFontMetrics>

#include <algorithm>

TLMetadataTextField::TLMetadataTextField(QWidget *parent) : QLabel(parent)
{
    setWordWrap(true);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    setTextFormat(Qt::PlainText);
    setSelectable(true);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TLMetadataTextField::setMaximumNumberOfLines(int lines)
{
    // A negative count becomes 0, which means no limit. The hints depend on the count, so the
    // layout has to be told to ask again.
    m_maximumLines = std::max(0, lines);
    updateGeometry();
}

void TLMetadataTextField::setValue(const QString &text)
{
    setText(text);
    // An empty text that is not null keeps the field visible. Give the field a parent first, since
    // showing a parentless widget opens it as a window.
    setVisible(!text.isNull());
    if (m_caption)
        m_caption->setVisible(!text.isNull());
}

bool TLMetadataTextField::isSelectable() const
{
    return textInteractionFlags().testFlag(Qt::TextSelectableByMouse);
}

void TLMetadataTextField::setSelectable(bool selectable)
{
    setTextInteractionFlags(selectable ? Qt::TextSelectableByMouse : Qt::NoTextInteraction);
}

int TLMetadataTextField::limitedHeight(int height) const
{
    if (m_maximumLines == 0)
        return height;
    const QFontMetrics metrics(font());
    const int frame = 2 * (frameWidth() + margin());
    // At 3 lines of 16 pixels without a frame, a height of 80 becomes 48 and a height of 32 stays.
    return std::min(height, m_maximumLines * metrics.lineSpacing() + frame);
}

int TLMetadataTextField::heightForWidth(int width) const
{
    return limitedHeight(QLabel::heightForWidth(width));
}

QSize TLMetadataTextField::sizeHint() const
{
    const QSize hint = QLabel::sizeHint();
    return QSize(hint.width(), limitedHeight(hint.height()));
}

QSize TLMetadataTextField::minimumSizeHint() const
{
    const QSize hint = QLabel::minimumSizeHint();
    return QSize(hint.width(), limitedHeight(hint.height()));
}
