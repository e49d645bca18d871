/*
 * Works out the look of a thumbnail grid from a theme number, a font and a display mode, and draws
 * its lines of text. A theme supplies a set of colours; its text colours go through setTextColor,
 * which has setFont rebuild the text styles, so that font and colour come together in one place.
 * Greys are given in gamma 2.2 and converted to sRGB for the screen, and the way back is used to
 * derive the ribbon's shadows from its colour. Applying a theme or a font overwrites styles that
 * were set one by one.
 */
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"

#include "Shared/TLShadow.h"
#include "Tessellaray/Source/Core/TLFileItemTexts.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QIcon>
#include <QPainter>
#include <QPalette>

#include <cmath>

namespace {

// The sRGB transfer curve: a straight piece near black, a power curve above it. The pieces meet at
// 0.0031308 * 12.92, about 0.04045, which is the threshold of the inverse below.
double srgbFromLinear(double linear)
{
    return linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
}

double linearFromSrgb(double encoded)
{
    return encoded <= 0.04045 ? encoded / 12.92 : std::pow((encoded + 0.055) / 1.055, 2.4);
}

// colorsForTheme fills this by position, so the order of the fields must match its rows; two
// swapped colours would still compile.
struct ThemeColors
{
    QColor background;
    QColor frame;
    QColor highlight;
    QColor highlightStroke; // also the ribbon's colour
    QColor unavailable;
    QColor textPrimary;
    QColor textSecondary;
};

ThemeColors colorsForTheme(int theme)
{
    using S = TLThumbnailViewSettings;
    const QColor clear = Qt::transparent;
    // The secondary text colour of the themes whose primary text is black.
    const QColor darkGray = S::genericGray(1.0 / 3.0);
    switch (theme) {
    case S::darkTheme:
        return {S::genericGray(0.25), S::genericGray(0.35), S::genericGray(0.35, 0.75), S::genericGray(0.45),
                QColor::fromRgbF(1.0f, 0.5f, 0.0f, 0.3f), Qt::white, S::genericGray(0.75)};
    case S::clearTheme:
        return {clear, clear, S::genericGray(0.55, 0.25), S::genericGray(0.5, 0.5), clear, Qt::black, darkGray};
    case S::clearLightTextTheme:
        return {clear, clear, S::genericGray(0.55, 0.25), S::genericGray(0.6, 0.5), clear, Qt::white,
                S::genericGray(0.75)};
    default:
        return {S::genericGray(0.9), S::genericGray(0.8), S::genericGray(0.8, 0.75), S::genericGray(0.7),
                QColor::fromRgbF(0.5f, 0.0f, 0.0f, 0.6f), Qt::black, darkGray};
    }
}

double heightOfSampleText(const QFont &font)
{
    return QFontMetricsF(font).boundingRect(QStringLiteral("Yy")).height();
}

} // namespace

// Leaves the painter with the style's font and the chosen pen; a caller that needs its own must
// save and restore them.
void TLThumbnailTextStyle::drawLine(QPainter &painter, const QString &text, const QRectF &rect, const QColor &color) const
{
    if (text.isEmpty() || rect.isEmpty())
        return;
    painter.setFont(font);
    painter.setPen(foregroundColor.value_or(color));
    const QString shortened = QFontMetricsF(font).elidedText(text, elideMode, rect.width());
    painter.drawText(rect, int(alignment | Qt::AlignVCenter) | Qt::TextSingleLine, shortened);
}

QString TLThumbnailTextStyle::fittedDetails(const QString &text, qreal width) const
{
    const QFontMetricsF metrics(font);
    // Only text with the separator has parts to shorten; the rest is elided as a whole.
    if (!text.contains(TLFileItemTexts::separator()))
        return metrics.elidedText(text, elideMode, width);
    return TLFileItemTexts::fittedDetails(text, metrics, width);
}

void TLThumbnailTextStyle::drawDetailsLine(QPainter &painter, const QString &text, const QRectF &rect,
                                           const QColor &color) const
{
    // drawLine elides again, which does not change text that already fits.
    drawLine(painter, fittedDetails(text, rect.width()), rect, color);
}

std::shared_ptr<TLThumbnailViewSettings> TLThumbnailViewSettings::thumbnailViewSettings()
{
    return std::make_shared<TLThumbnailViewSettings>();
}

TLThumbnailViewSettings::TLThumbnailViewSettings()
{
    // A stored mode from a newer or damaged preferences file must not reach the grids as an
    // item kind nobody makes.
    setDisplayMode(TLPreferences::intForKey(DefaultBrowserDisplayMode));
    // The theme comes first: there is no font style yet, so setTextColor only stores the colours,
    // and setFont then builds the styles once with them.
    applyTheme(themeForCurrentAppearance());
    setFont(QFont());
}

QColor TLThumbnailViewSettings::genericGray(double white, double alpha)
{
    // The level is limited to 0 to 1, made linear with the 2.2 power and encoded again as sRGB. A
    // white of 0.25 becomes about 0.047 linear and 0.241 on the screen. Alpha is passed on
    // unchanged.
    const float level = float(srgbFromLinear(std::pow(qBound(0.0, white, 1.0), 2.2)));
    return QColor::fromRgbF(level, level, level, float(alpha));
}

double TLThumbnailViewSettings::whiteComponent(const QColor &color)
{
    const QColor rgb = color.toRgb();
    // The weights add up to 1, so a grey from genericGray comes back at its original level, apart
    // from rounding. Alpha plays no part.
    const double luminance = 0.2126 * linearFromSrgb(rgb.redF()) + 0.7152 * linearFromSrgb(rgb.greenF())
                             + 0.0722 * linearFromSrgb(rgb.blueF());
    return std::pow(luminance, 1 / 2.2);
}

int TLThumbnailViewSettings::themeForCurrentAppearance()
{
    // The cast also gives null when there is no application object at all.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return TLPreferences::intForKey(ThumbnailViewTheme);
    const QPalette palette = QApplication::palette();
    return palette.color(QPalette::Window).lightnessF() < 0.5 ? darkTheme : lightTheme;
}

std::pair<platform::Shadow, platform::Shadow> TLThumbnailViewSettings::ribbonShadowsForColor(const QColor &color)
{
    const double white = whiteComponent(color);
    const platform::Size offset{1, -1};
    // The inner shadow is darker than the ribbon and the drop shadow lighter: a ribbon of level
    // 0.45 gets 0.20 and 0.60. Both are opaque, even for the half-transparent ribbons of the clear
    // themes.
    return {TLShadow::shadowWithColor(genericGray(qMax(0.0, white - 0.25)), offset, 1),
            TLShadow::shadowWithColor(genericGray(qMin(1.0, white + 0.15)), offset, 1)};
}

QImage TLThumbnailViewSettings::swatchForTheme(int theme)
{
    TLThumbnailViewSettings settings;
    settings.applyTheme(theme);
    const QFont menuFont = QApplication::font("QMenu");
    // A font sized in pixels reports a point size of -1, so its height is used instead.
    const double p = menuFont.pointSizeF() > 0 ? menuFont.pointSizeF() : QFontMetricsF(menuFont).height();
    QImage swatch(QSize(qMax(2, qRound(2 * p)), qMax(1, qRound(p))), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, and the clear themes' background would paint nothing
    // over them.
    swatch.fill(Qt::transparent);
    QPainter painter(&swatch);
    painter.fillRect(swatch.rect(), settings.backgroundColor());
    painter.setPen(QPen(settings.highlightStrokeColor(), 1));
    // Half a pixel inwards puts the one-pixel pen on the centres of the outermost pixels, so the
    // outline stays within the image.
    painter.drawRect(QRectF(swatch.rect()).adjusted(0.5, 0.5, -0.5, -0.5));
    return swatch;
}

void TLThumbnailViewSettings::applyTheme(int theme)
{
    const ThemeColors colors = colorsForTheme(theme);
    m_backgroundColor = colors.background;
    m_frameColor = colors.frame;
    m_highlightColor = colors.highlight;
    m_highlightStrokeColor = colors.highlightStroke;
    m_unavailableColor = colors.unavailable;
    setTextColor(colors.textPrimary, colors.textSecondary);
    setRibbonImageWithColor(colors.highlightStroke);
}

void TLThumbnailViewSettings::setFont(const QFont &font)
{
    // This has to be a copy: setTextColor passes the font inside m_fontStyle, which is overwritten
    // below.
    const QFont base = font == QFont() ? QApplication::font() : font;
    const QFont nameFont = base;
    QFont detailsFont = base;
    // A font has either a point size or a pixel size, and the other reads -1. Details are one unit
    // smaller, 10 points becoming 9; a size of 1 or less is kept.
    if (base.pointSizeF() > 1)
        detailsFont.setPointSizeF(base.pointSizeF() - 1);
    else if (base.pixelSize() > 1)
        detailsFont.setPixelSize(base.pixelSize() - 1);

    TLThumbnailTextStyle style;
    style.font = base;
    style.elideMode = Qt::ElideMiddle;
    m_fontStyle = style;

    m_nameFontStylePrimary = style;
    m_nameFontStylePrimary.font = nameFont;
    m_nameFontStylePrimary.alignment = Qt::AlignHCenter;
    // Without a valid colour the style has none of its own, and drawLine falls back on the colour
    // its caller gives.
    if (m_textColorPrimary.isValid())
        m_nameFontStylePrimary.foregroundColor = m_textColorPrimary;
    m_nameFontStyleSecondary = m_nameFontStylePrimary;
    // The primary styles are centred and the secondary ones start at the leading edge; otherwise
    // the two are alike.
    m_nameFontStyleSecondary.alignment = Qt::AlignLeading;

    m_detailsFontStylePrimary = style;
    m_detailsFontStylePrimary.font = detailsFont;
    m_detailsFontStylePrimary.alignment = Qt::AlignHCenter;
    if (m_textColorSecondary.isValid())
        m_detailsFontStylePrimary.foregroundColor = m_textColorSecondary;
    m_detailsFontStyleSecondary = m_detailsFontStylePrimary;
    m_detailsFontStyleSecondary.alignment = Qt::AlignLeading;

    m_detailsLineHeight = heightOfSampleText(detailsFont);
    m_nameLineHeight = heightOfSampleText(nameFont);
}

void TLThumbnailViewSettings::setTextColor(const QColor &primary, const QColor &secondary)
{
    m_textColorPrimary = primary;
    m_textColorSecondary = secondary;
    // The stored font is enough to rebuild the styles, which hold copies of the text colours and
    // would otherwise keep the old ones.
    if (m_fontStyle)
        setFont(m_fontStyle->font);
}

void TLThumbnailViewSettings::setRibbonImageWithColor(const QColor &color)
{
    // Loaded on the first call and shared by all settings objects; only the coloured image is made
    // anew.
    static const TLScalableImage ribbonTemplate(QIcon(QStringLiteral(":/RibbonTemplate.svg")), QSizeF(16, 16), true);
    const auto [inner, drop] = ribbonShadowsForColor(color);
    m_ribbonImage = TLImageExtensions::imageForTemplateWithColor(ribbonTemplate, color, inner, drop);
}

void TLThumbnailViewSettings::setDropShadowColor(const std::optional<QColor> &color)
{
    if (!color) {
        // Offset and blur go too, so a later colour starts from the defaults again. To keep a
        // custom shadow's shape, pass the new colour directly.
        m_dropShadow.reset();
        return;
    }
    if (!m_dropShadow) {
        platform::Shadow shadow;
        shadow.setOffset(platform::Size{0, -3});
        shadow.setBlurRadius(6);
        m_dropShadow = shadow;
    }
    m_dropShadow->setColor(*color);
}

TLThumbnailTextStyle TLThumbnailViewSettings::nameFontStyle() const
{
    // Chosen on each call, so a change of display mode takes effect without rebuilding the styles.
    return m_displayMode == 2 ? m_nameFontStylePrimary : m_nameFontStyleSecondary;
}

TLThumbnailTextStyle TLThumbnailViewSettings::detailsFontStyle() const
{
    return m_displayMode == 2 ? m_detailsFontStylePrimary : m_detailsFontStyleSecondary;
}
