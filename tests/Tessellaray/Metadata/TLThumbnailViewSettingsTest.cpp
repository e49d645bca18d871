/*
 * Checks the settings object that gives a thumbnail grid its display mode, text styles, theme
 * colours, shadows and ribbon image. Most tests build a settings object of their own, call its
 * setters and read back what follows from them, such as styles after a display mode or colours
 * after a theme. Two tests change state shared by the whole application, the preferences and the
 * palette, and put it back afterwards. The last test measures text with the style's own font to
 * see what a details line drops first when space is short.
 */
#include "tests/Tessellaray/Metadata/TLThumbnailViewSettingsTest.h"

#include "Tessellaray/Source/Core/TLFileItemTexts.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Metadata/TLThumbnailFilenameItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPalette>
#include <QTest>

namespace {

// Two colours agree to within rounding of 8-bit components.
bool near(const QColor &a, const QColor &b)
{
    // Both are brought to RGB first, since a QColor may be held in another colour model. Alpha
    // counts here too, as the themes differ in it.
    const QColor x = a.toRgb();
    const QColor y = b.toRgb();
    return qAbs(x.red() - y.red()) <= 1 && qAbs(x.green() - y.green()) <= 1 && qAbs(x.blue() - y.blue()) <= 1
           && qAbs(x.alpha() - y.alpha()) <= 1;
}

// Includes alpha, so that two colours differing only in opacity can be told apart in a failure
// message.
QString describe(const QColor &a, const QColor &b)
{
    return a.name(QColor::HexArgb) + QStringLiteral(" vs ") + b.name(QColor::HexArgb);
}

} // namespace

void TLThumbnailViewSettingsTest::displayModeIsClamped()
{
    TLThumbnailViewSettings settings;
    // Only the upper end is limited: 7 and 4 become 3, while -1 is stored as given.
    for (const auto &[given, stored] : {std::pair{7, 3}, {4, 3}, {3, 3}, {2, 2}, {0, 0}, {-1, -1}}) {
        settings.setDisplayMode(given);
        QCOMPARE(settings.displayMode(), stored);
    }

    // A stored mode out of range is clamped as it is read, like any other.
    TLPreferences::setInt(9, DefaultBrowserDisplayMode);
    QCOMPARE(TLThumbnailViewSettings::thumbnailViewSettings()->displayMode(), 3);
    TLPreferences::setInt(2, DefaultBrowserDisplayMode);
    QCOMPARE(TLThumbnailViewSettings::thumbnailViewSettings()->displayMode(), 2);
    // Shows that the default mode is 1 and also clears the value this test stored, which other
    // tests would otherwise read.
    TLPreferences::restoreDefaultValueForKey(DefaultBrowserDisplayMode);
    QCOMPARE(TLThumbnailViewSettings::thumbnailViewSettings()->displayMode(), 1);
    // Every grid gets an object of its own.
    QVERIFY(TLThumbnailViewSettings::thumbnailViewSettings() != TLThumbnailViewSettings::thumbnailViewSettings());
}

// Mode 2 centres both lines under the picture, while mode 0 aligns them to the leading edge, which
// follows the writing direction.
void TLThumbnailViewSettingsTest::nameStyleFollowsDisplayMode()
{
    TLThumbnailViewSettings settings;
    settings.setDisplayMode(2);
    QCOMPARE(settings.nameFontStyle().alignment, Qt::Alignment(Qt::AlignHCenter));
    QCOMPARE(settings.detailsFontStyle().alignment, Qt::Alignment(Qt::AlignHCenter));
    settings.setDisplayMode(0);
    QCOMPARE(settings.nameFontStyle().alignment, Qt::Alignment(Qt::AlignLeading));
    QCOMPARE(settings.detailsFontStyle().alignment, Qt::Alignment(Qt::AlignLeading));
    QCOMPARE(settings.nameFontStyle().elideMode, Qt::ElideMiddle);
    // Details are one point smaller than names, and both lines have a height.
    QCOMPARE(settings.detailsFontStyle().font.pointSizeF(), settings.nameFontStyle().font.pointSizeF() - 1);
    // Follows from the font sizes: the larger name font needs the taller line.
    QVERIFY(settings.nameLineHeight() > settings.detailsLineHeight());
    QVERIFY(settings.detailsLineHeight() > 0);
}

void TLThumbnailViewSettingsTest::themeColors_data()
{
    QTest::addColumn<int>("theme");
    QTest::addColumn<QColor>("background");
    QTest::addColumn<QColor>("highlight");
    QTest::addColumn<QColor>("stroke");
    QTest::addColumn<QColor>("unavailable");
    QTest::addColumn<QColor>("namesColor");

    // Takes a grey level and an alpha, both from 0 to 1, so gray(0.35, 0.75) is a dark grey that
    // lets a quarter of what lies beneath through.
    const auto gray = TLThumbnailViewSettings::genericGray;
    QTest::newRow("dark") << 2 << gray(0.25, 1) << gray(0.35, 0.75) << gray(0.45, 1)
                          << QColor::fromRgbF(1, 0.5f, 0, 0.3f) << QColor(Qt::white);
    // The two clear themes differ in the stroke and in the names' colour, black or white, and
    // share the rest.
    QTest::newRow("clear") << -1 << QColor(Qt::transparent) << gray(0.55, 0.25) << gray(0.5, 0.5)
                           << QColor(Qt::transparent) << QColor(Qt::black);
    QTest::newRow("clear light text") << -2 << QColor(Qt::transparent) << gray(0.55, 0.25) << gray(0.6, 0.5)
                                      << QColor(Qt::transparent) << QColor(Qt::white);
    // 5 is no theme of its own and falls back to the light colours.
    QTest::newRow("any other is light") << 5 << gray(0.9, 1) << gray(0.8, 0.75) << gray(0.7, 1)
                                        << QColor::fromRgbF(0.5f, 0, 0, 0.6f) << QColor(Qt::black);
}

void TLThumbnailViewSettingsTest::themeColors()
{
    QFETCH(int, theme);
    QFETCH(QColor, background);
    QFETCH(QColor, highlight);
    QFETCH(QColor, stroke);
    QFETCH(QColor, unavailable);
    QFETCH(QColor, namesColor);

    TLThumbnailViewSettings settings;
    settings.applyTheme(theme);
    QVERIFY2(near(settings.backgroundColor(), background), qPrintable(describe(settings.backgroundColor(), background)));
    QVERIFY(near(settings.highlightColor(), highlight));
    QVERIFY(near(settings.highlightStrokeColor(), stroke));
    QVERIFY(near(settings.unavailableColor(), unavailable));
    QVERIFY(near(settings.textColorPrimary(), namesColor));
    // The colour is optional and is read without a check, so applying a theme has to have filled
    // it in. It must match the primary text colour, as the name is drawn with the style.
    QVERIFY(near(*settings.nameFontStylePrimary().foregroundColor, namesColor));
    QVERIFY(!settings.ribbonImage().isNull());
}

// The theme is derived from the palette's window colour: 40 counts as dark and 235 as light. The
// palette belongs to the whole application, so the original is put back at the end.
void TLThumbnailViewSettingsTest::themeFollowsPaletteLightness()
{
    const QPalette original = QApplication::palette();
    QPalette dark = original;
    dark.setColor(QPalette::Window, QColor(40, 40, 40));
    QApplication::setPalette(dark);
    QCOMPARE(TLThumbnailViewSettings::themeForCurrentAppearance(), TLThumbnailViewSettings::darkTheme);
    // A new settings object takes up the current appearance when it is built, with no call to
    // applyTheme.
    QVERIFY(near(TLThumbnailViewSettings().backgroundColor(), TLThumbnailViewSettings::genericGray(0.25)));
    QPalette light = original;
    light.setColor(QPalette::Window, QColor(235, 235, 235));
    QApplication::setPalette(light);
    QCOMPARE(TLThumbnailViewSettings::themeForCurrentAppearance(), TLThumbnailViewSettings::lightTheme);
    QApplication::setPalette(original);
}

void TLThumbnailViewSettingsTest::textColorsRestyleOnlyOnceAFontIsSet()
{
    TLThumbnailViewSettings settings;
    // Takes away the font style, so that the next setTextColor stores the two colours but leaves
    // the name style without a foreground.
    settings.setFontStyle(std::nullopt);
    settings.setNameFontStylePrimary(TLThumbnailTextStyle{});
    settings.setTextColor(Qt::red, Qt::green);
    QCOMPARE(settings.textColorPrimary(), QColor(Qt::red));
    QCOMPARE(settings.textColorSecondary(), QColor(Qt::green));
    QVERIFY(!settings.nameFontStylePrimary().foregroundColor);

    QFont font(QStringLiteral("Sans"));
    font.setPointSizeF(20);
    settings.setFont(font);
    // With a font set, the colours reach the styles as well. The first argument colours names,
    // primary and secondary alike, and the second colours details.
    settings.setTextColor(Qt::blue, Qt::yellow);
    QCOMPARE(settings.nameFontStylePrimary().foregroundColor, std::optional<QColor>(Qt::blue));
    QCOMPARE(settings.nameFontStyleSecondary().foregroundColor, std::optional<QColor>(Qt::blue));
    QCOMPARE(settings.detailsFontStyleSecondary().foregroundColor, std::optional<QColor>(Qt::yellow));
    // The restyling kept the font it had.
    QCOMPARE(settings.nameFontStylePrimary().font.pointSizeF(), 20.0);
    // Details stay one point below names after the restyling too: 20 - 1 = 19.
    QCOMPARE(settings.detailsFontStylePrimary().font.pointSizeF(), 19.0);
}

void TLThumbnailViewSettingsTest::dropShadowIsKeptAndRecoloured()
{
    TLThumbnailViewSettings settings;
    QVERIFY(!settings.dropShadow());
    settings.setDropShadowColor(QColor(Qt::red));
    // The blur is changed on a copy, which has to be handed back with setDropShadow. The value 9
    // differs from the default 6, so it reveals whether recolouring made a new shadow.
    platform::Shadow changed = *settings.dropShadow();
    changed.setBlurRadius(9);
    settings.setDropShadow(changed);
    settings.setDropShadowColor(QColor(Qt::blue));
    QCOMPARE(settings.dropShadow()->color(), QColor(Qt::blue));
    QCOMPARE(settings.dropShadow()->blurRadius(), 9.0); // the same shadow, recoloured

    TLThumbnailViewSettings fresh;
    fresh.setDropShadowColor(QColor(Qt::black));
    // Setting a colour while there is no shadow creates one with this offset and blur; setting no
    // colour removes it again.
    QCOMPARE(fresh.dropShadow()->offset().height, -3.0);
    QCOMPARE(fresh.dropShadow()->blurRadius(), 6.0);
    fresh.setDropShadowColor(std::nullopt);
    QVERIFY(!fresh.dropShadow());
}

void TLThumbnailViewSettingsTest::ribbonShadowsAndImage()
{
    // The shadows are greys derived from the colour's lightness: 0.45 - 0.25 = 0.20 for the inner
    // one and 0.45 + 0.15 = 0.60 for the drop shadow. Rounding to hundredths hides the precision
    // lost in storing colours.
    const auto [inner, drop] = TLThumbnailViewSettings::ribbonShadowsForColor(TLThumbnailViewSettings::genericGray(0.45));
    QCOMPARE(qRound(TLThumbnailViewSettings::whiteComponent(inner.color()) * 100), 20);
    QCOMPARE(qRound(TLThumbnailViewSettings::whiteComponent(drop.color()) * 100), 60);
    QCOMPARE(inner.offset().width, 1.0);
    QCOMPARE(inner.offset().height, -1.0);
    QCOMPARE(drop.blurRadius(), 1.0);
    // Levels stay within grey's range.
    const auto [black, white] = TLThumbnailViewSettings::ribbonShadowsForColor(Qt::white);
    // White gives 1 - 0.25 = 0.75 for the inner shadow. The drop shadow would reach 1.15 and is
    // held at 1, so its red is 255.
    QCOMPARE(qRound(TLThumbnailViewSettings::whiteComponent(black.color()) * 100), 75);
    QCOMPARE(white.color().red(), 255);

    TLThumbnailViewSettings settings;
    settings.setRibbonImageWithColor(Qt::red);
    const QImage ribbon = settings.ribbonImage().bitmapForScale(1);
    QVERIFY(!ribbon.isNull());
    // The ribbon's body (the middle of the template's shape) is in the colour given.
    const QColor middle = ribbon.pixelColor(ribbon.width() / 2, ribbon.height() / 3);
    QVERIFY2(middle.red() > 200 && middle.green() < 60, qPrintable(middle.name()));
}

void TLThumbnailViewSettingsTest::swatchShowsTheTheme()
{
    const QImage swatch = TLThumbnailViewSettings::swatchForTheme(2);
    QCOMPARE(swatch.width(), 2 * swatch.height());
    // The middle shows the dark theme's background of 0.25, and the corner pixel its stroke grey
    // of 0.45.
    QVERIFY(near(swatch.pixelColor(swatch.width() / 2, swatch.height() / 2), TLThumbnailViewSettings::genericGray(0.25)));
    QVERIFY(near(swatch.pixelColor(0, 0), TLThumbnailViewSettings::genericGray(0.45)));
}

void TLThumbnailViewSettingsTest::detailsLineKeepsTheSize()
{
    TLThumbnailViewSettings settings;
    settings.setDisplayMode(2);
    const TLThumbnailTextStyle style = settings.detailsFontStyle();
    const QFontMetricsF metrics(style.font);
    const QString separator = TLFileItemTexts::separator();
    // The parts come as date, file size and pixel size. The cases below depend on this order when
    // they name what is dropped.
    const QStringList parts = TLFileItemTexts::detailParts(QDateTime(QDate(2026, 12, 16), QTime(9, 30)), 2'400'000, 4000, 3000);
    QCOMPARE(parts.size(), 3);
    const QString &date = parts[0];
    const QString &size = parts[1];
    const QString &pixels = parts[2];
    QCOMPARE(pixels, QStringLiteral("4000 \u00D7 3000"));
    const QString line = parts.join(separator);
    const QString ellipsis(QChar(0x2026));
    // Half a pixel more than the text needs, so that rounding cannot make a text too wide for its
    // own measured width.
    const auto widthOf = [&](const QString &text) { return metrics.horizontalAdvance(text) + 0.5; };

    // A case gives either the exact text expected or, with exact left empty, how the shortened
    // text starts and ends.
    struct Case
    {
        const char *what;
        QString text;
        qreal width;
        QString exact; // else the shown text's start and end
        QString start;
        QString end;
    };
    const Case cases[] = {
        {"fits whole", line, widthOf(line), line, {}, {}},
        {"the date goes first", line, widthOf(size + separator + pixels), size + separator + pixels, {}, {}},
        {"the pixel size is cut before the size", line, widthOf(size + separator + QStringLiteral("4000")), {},
         size + separator, ellipsis},
        {"without a pixel size the size outlasts the date", date + separator + size, widthOf(size + separator), size,
         {}, {}},
        {"a line of one part is cut in the middle", QStringLiteral("Holiday pictures from the old camera"),
         widthOf(QStringLiteral("Holiday pictures")), {}, QStringLiteral("Holi"), QStringLiteral("camera")},
    };
    for (const Case &c : cases) {
        const QString shown = style.fittedDetails(c.text, c.width);
        const QString message = QString::fromLatin1(c.what) + QStringLiteral(": ") + shown;
        // The message carries the case's name and the text shown, since all cases share the same
        // checks.
        QVERIFY2(metrics.horizontalAdvance(shown) <= c.width, qPrintable(message));
        if (!c.exact.isEmpty()) {
            QVERIFY2(shown == c.exact, qPrintable(message));
        } else {
            QVERIFY2(shown.startsWith(c.start) && shown.endsWith(c.end), qPrintable(message));
            QVERIFY2(shown.contains(ellipsis), qPrintable(message));
        }
    }

    // A file-name cell of the browser's usual 128-point thumbnails shows the size whole.
    TLThumbnailFilenameItem cell;
    // The frame is 128 points plus a margin on either side, and infoRect tells how much of that
    // the details line really gets.
    const qreal usualWidth = cell.infoRect(QRect(0, 0, 128 + 2 * TLThumbnailImageItem::margin, 200)).width();
    QVERIFY2(style.fittedDetails(line, usualWidth).contains(size), qPrintable(style.fittedDetails(line, usualWidth)));
}
