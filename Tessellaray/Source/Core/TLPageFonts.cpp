/*
 * Makes the fonts of a page's texts, measures them and draws single lines with them. The heights
 * are taken from the very fonts that draw, so a layout built on them matches the output.
 */
#include "Tessellaray/Source/Core/TLPageFonts.h"

#include "Platform/Graphics/GraphicsContext.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>

namespace {

const QString pageFontFamily = QStringLiteral("Helvetica Neue");

QFont pageFont(int size, QFont::Weight weight)
{
    // A default QFont is the application's font. Weight and size are set on either one.
    QFont font = QFontDatabase::hasFamily(pageFontFamily) ? QFont(pageFontFamily) : QFont();
    font.setWeight(weight);
    // A pixel size, unlike a point size, does not change with the resolution of the paint device.
    font.setPixelSize(size);
    return font;
}

} // namespace

TLPageFonts TLPageFonts::make(int titleSize, int textSize)
{
    TLPageFonts fonts;
    fonts.font1 = pageFont(titleSize, QFont::Light);
    fonts.font2 = pageFont(textSize, QFont::Normal);
    fonts.height1 = QFontMetricsF(fonts.font1).height();
    fonts.height2 = QFontMetricsF(fonts.font2).height();
    return fonts;
}

double TLPageFonts::widthOfText(const QString &text, const QFont &font)
{
    return QFontMetricsF(font).horizontalAdvance(text);
}

void TLPageFonts::drawText(platform::GraphicsContext &context, const QString &text, const QFont &font,
                           const platform::Rect &rect, Qt::Alignment alignment, const QColor &color)
{
    if (rect.size.width <= 0 || rect.size.height <= 0 || text.isEmpty())
        return;
    QPainter &painter = context.painter();
    painter.save();
    // The context's y axis points up; text is drawn upright from the rectangle's top.
    painter.translate(rect.minX(), rect.maxY());
    // Turns y downwards from the top edge: in a rectangle from y 10 to 30, a local y of 5 lands at
    // 25.
    painter.scale(1, -1);
    painter.setFont(font);
    painter.setPen(color);
    // Measured with the font that draws, before alignment, so the shortened text is what gets
    // aligned.
    const QString shown = QFontMetricsF(font).elidedText(text, Qt::ElideRight, rect.size.width);
    painter.drawText(QRectF(0, 0, rect.size.width, rect.size.height), int(alignment | Qt::AlignTop), shown);
    painter.restore();
}
