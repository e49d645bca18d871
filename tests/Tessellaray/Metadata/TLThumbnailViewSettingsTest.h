/*
 * Declares Qt Test slots that check the thumbnail grid's view settings; Qt Test takes the rows for
 * themeColors from themeColors_data.
 */
#pragma once

#include <QObject>

class TLThumbnailViewSettingsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void displayModeIsClamped();
    void nameStyleFollowsDisplayMode();
    void themeColors_data();
    void themeColors();
    void themeFollowsPaletteLightness();
    void textColorsRestyleOnlyOnceAFontIsSet();
    void dropShadowIsKeptAndRecoloured();
    void ribbonShadowsAndImage();
    void swatchShowsTheTheme();
    void detailsLineKeepsTheSize();
};
