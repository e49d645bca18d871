#include "Tessellaray/Source/Metadata/TLMetadataTextField.h"

#include <QFontMetrics>
#include <QGlyphRun>
#include <QTextLayout>

#include <algorithm>
#include <utility>

namespace {

// Separators of display paths and host names that many fonts lack, each with a look-alike
// that nearly every font has.
constexpr std::pair<char16_t, char16_t> substitutes[] = {{u'\u3009', u'\u203A'}, {u'\u301C', u'~'}};

// Whether the character draws in the font or in one the text engine falls back to: a glyph
// of index 0 is the missing-glyph box.
bool canDraw(QChar character, const QFont &font)
{
    QTextLayout layout(QString(character), font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    const QList<QGlyphRun> runs = layout.glyphRuns();
    return !runs.isEmpty() && std::ranges::none_of(runs, [](const QGlyphRun &run) { return run.glyphIndexes().contains(0); });
}

} // namespace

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
    m_maximumLines = std::max(0, lines);
    updateGeometry();
}

QString TLMetadataTextField::drawableText(const QString &text, const QFont &font)
{
    QString result = text;
    for (const auto &[wanted, substitute] : substitutes) {
        if (result.contains(QChar(wanted)) && !canDraw(QChar(wanted), font))
            result.replace(QChar(wanted), QChar(substitute));
    }
    return result;
}

void TLMetadataTextField::setValue(const QString &text)
{
    setText(text.isNull() ? text : drawableText(text, font()));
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
