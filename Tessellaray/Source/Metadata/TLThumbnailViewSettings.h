#pragma once

#include "Platform/Graphics/Shadow.h"
#include "Shared/TLImageExtensions.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QPainter;

// The text attributes of one kind of grid text: font, alignment, middle truncation, and the
// foreground colour when one is set.
struct TLThumbnailTextStyle
{
    QFont font;
    Qt::Alignment alignment = Qt::AlignLeading;
    Qt::TextElideMode elideMode = Qt::ElideMiddle;
    std::optional<QColor> foregroundColor;

    // One line of text in the rectangle (painter coordinates), shortened to fit, vertically
    // centred, in the style's colour or else the given one.
    void drawLine(QPainter &painter, const QString &text, const QRectF &rect, const QColor &color) const;
    // The text as it fits the width in the style's font: a line of detail parts as
    // TLFileItemTexts::fittedDetails shortens it, any other text as drawLine would.
    QString fittedDetails(const QString &text, qreal width) const;
    void drawDetailsLine(QPainter &painter, const QString &text, const QRectF &rect, const QColor &color) const;
};

// The appearance of one thumbnail grid, read by the grid and by every cell it draws: display
// mode, ribbons, the colours of a numbered theme, the styles and line heights of the name and
// detail lines, and the drop shadow of thumbnails where a grid draws its cells itself.
//
// Themes: 2 dark, -1 clear (popovers on a light desktop), -2 clear with light text (dark
// popovers, the lightbox, movie chapters), any other value light (we use 1). Display modes 0
// to 3: 2 shows names under the pictures, 3 metadata beside them.
//
// Each grid owns its own object; nothing here is saved. Main thread only.
class TLThumbnailViewSettings
{
public:
    static constexpr int darkTheme = 2;
    static constexpr int lightTheme = 1;
    static constexpr int clearTheme = -1;
    static constexpr int clearLightTextTheme = -2;

    // A new object on every call, filled from the preferences and the desktop's palette.
    static std::shared_ptr<TLThumbnailViewSettings> thumbnailViewSettings();
    // The display mode from "DefaultBrowserDisplayMode" (clamped like every other), ribbons on,
    // theme 2 on a dark palette and 1 on a light one, and the application's font.
    TLThumbnailViewSettings();

    // A small image of the theme for a theme menu: its background, outlined in its highlight
    // stroke colour, twice as wide as the menu font is high.
    static QImage swatchForTheme(int theme);
    // The theme a new grid starts with: from the palette's lightness (Qt has no colour-scheme
    // interface of its own), or "ThumbnailViewTheme" without an application palette.
    static int themeForCurrentAppearance();
    // The colour's grey level in gamma-2.2 grey, the space the theme colours are given in.
    static double whiteComponent(const QColor &color);
    // A gamma-2.2 grey level as a colour for the screen.
    static QColor genericGray(double white, double alpha = 1.0);
    // The ribbon's inner and drop shadows for a ribbon of that colour.
    static std::pair<platform::Shadow, platform::Shadow> ribbonShadowsForColor(const QColor &color);

    void applyTheme(int theme);
    // A null font stands for the application's font.
    void setFont(const QFont &font);
    void setFont(std::nullopt_t) { setFont(QFont()); }
    void setTextColor(const QColor &primary, const QColor &secondary);
    void setRibbonImageWithColor(const QColor &color);
    // No colour removes the shadow; a colour recolours the shadow there is, or makes one of
    // offset (0, -3) and blur radius 6.
    void setDropShadowColor(const std::optional<QColor> &color);

    int displayMode() const { return m_displayMode; }
    // 4 and above are stored as 3.
    void setDisplayMode(int mode) { m_displayMode = mode >= 4 ? 3 : mode; }
    bool drawRibbons() const { return m_drawRibbons; }
    void setDrawRibbons(bool draw) { m_drawRibbons = draw; }

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color) { m_backgroundColor = color; }
    QColor frameColor() const { return m_frameColor; }
    void setFrameColor(const QColor &color) { m_frameColor = color; }
    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor &color) { m_highlightColor = color; }
    QColor highlightStrokeColor() const { return m_highlightStrokeColor; }
    void setHighlightStrokeColor(const QColor &color) { m_highlightStrokeColor = color; }
    QColor unavailableColor() const { return m_unavailableColor; }
    void setUnavailableColor(const QColor &color) { m_unavailableColor = color; }
    QColor textColorPrimary() const { return m_textColorPrimary; }
    void setTextColorPrimary(const QColor &color) { m_textColorPrimary = color; }
    QColor textColorSecondary() const { return m_textColorSecondary; }
    void setTextColorSecondary(const QColor &color) { m_textColorSecondary = color; }
    std::optional<platform::Shadow> dropShadow() const { return m_dropShadow; }
    void setDropShadow(const std::optional<platform::Shadow> &shadow) { m_dropShadow = shadow; }
    TLScalableImage ribbonImage() const { return m_ribbonImage; }
    void setRibbonImage(const TLScalableImage &image) { m_ribbonImage = image; }

    std::optional<TLThumbnailTextStyle> fontStyle() const { return m_fontStyle; }
    void setFontStyle(const std::optional<TLThumbnailTextStyle> &style) { m_fontStyle = style; }
    TLThumbnailTextStyle nameFontStylePrimary() const { return m_nameFontStylePrimary; }
    void setNameFontStylePrimary(const TLThumbnailTextStyle &style) { m_nameFontStylePrimary = style; }
    TLThumbnailTextStyle nameFontStyleSecondary() const { return m_nameFontStyleSecondary; }
    void setNameFontStyleSecondary(const TLThumbnailTextStyle &style) { m_nameFontStyleSecondary = style; }
    TLThumbnailTextStyle detailsFontStylePrimary() const { return m_detailsFontStylePrimary; }
    void setDetailsFontStylePrimary(const TLThumbnailTextStyle &style) { m_detailsFontStylePrimary = style; }
    TLThumbnailTextStyle detailsFontStyleSecondary() const { return m_detailsFontStyleSecondary; }
    void setDetailsFontStyleSecondary(const TLThumbnailTextStyle &style) { m_detailsFontStyleSecondary = style; }
    // Centred in display mode 2, naturally aligned in the others.
    TLThumbnailTextStyle nameFontStyle() const;
    TLThumbnailTextStyle detailsFontStyle() const;
    double nameLineHeight() const { return m_nameLineHeight; }
    void setNameLineHeight(double height) { m_nameLineHeight = height; }
    double detailsLineHeight() const { return m_detailsLineHeight; }
    void setDetailsLineHeight(double height) { m_detailsLineHeight = height; }

private:
    bool m_drawRibbons = true;
    int m_displayMode = 0;
    QColor m_backgroundColor;
    double m_detailsLineHeight = 0;
    std::optional<platform::Shadow> m_dropShadow;
    std::optional<TLThumbnailTextStyle> m_fontStyle;
    QColor m_frameColor;
    QColor m_highlightColor;
    QColor m_highlightStrokeColor;
    double m_nameLineHeight = 0;
    TLScalableImage m_ribbonImage;
    QColor m_unavailableColor;
    TLThumbnailTextStyle m_detailsFontStylePrimary;
    TLThumbnailTextStyle m_detailsFontStyleSecondary;
    TLThumbnailTextStyle m_nameFontStylePrimary;
    TLThumbnailTextStyle m_nameFontStyleSecondary;
    QColor m_textColorPrimary;
    QColor m_textColorSecondary;
};
