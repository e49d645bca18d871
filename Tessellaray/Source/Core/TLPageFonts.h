#pragma once

#include "Platform/Geometry/Rect.h"

#include <QColor>
#include <QFont>
#include <QString>

namespace platform {
class GraphicsContext;
}

// The fonts of the texts around the cells of a rendered page (contact sheets, printouts): a
// light face for the title and a regular one for counts and page numbers, each the
// application's font when that face is not installed, and the height of a line of each.
//
// Sizes are in the page's units (pixels of a page image, points of paper), so the texts keep
// their size whatever the resolution of what the page is drawn on.
struct TLPageFonts
{
    QFont font1;
    QFont font2;
    double height1 = 0;
    double height2 = 0;

    static TLPageFonts make(int titleSize, int textSize);

    static double widthOfText(const QString &text, const QFont &font);
    // One line in a y-up rectangle, shortened at its end to fit.
    static void drawText(platform::GraphicsContext &context, const QString &text, const QFont &font,
                         const platform::Rect &rect, Qt::Alignment alignment, const QColor &color);
};
