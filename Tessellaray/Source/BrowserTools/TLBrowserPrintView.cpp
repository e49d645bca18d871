/*
 * Lays out a browser's items as a grid of cells on pages and draws them to a printer. Sizes are in
 * points and y grows upwards, with the pages stacked on top of each other from page 1 at y = 0.
 * The cell size, the rows and columns, and the page count are computed anew from the shared
 * settings and the printer's page, so a changed setting takes effect at the next call.
 * printPages() sets the printer, picks the range and calls drawRect() with each page's rectangle,
 * from which the page number is worked out again.
 */
#include "Tessellaray/Source/BrowserTools/TLBrowserPrintView.h"

#include "Platform/Geometry/Size.h"
#include "Platform/Graphics/GraphicsContext.h"
#include "Shared/TLGeometry.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailViewSettings.h"

#include <QPageLayout>
#include <QPainter>
#include <QPrinter>

#include <algorithm>
#include <cmath>

// These strings are keys in the stored settings, and the first three are also control names and
// parts of the accessory's key paths. Changing one loses the stored value.
const QString TLBrowserPrintView::displayModeKey = QStringLiteral("displayMode");
const QString TLBrowserPrintView::thumbnailSizeKey = QStringLiteral("thumbnailSize");
const QString TLBrowserPrintView::printHeadersAndFootersKey = QStringLiteral("printHeadersAndFooters");
const QString TLBrowserPrintView::printHeaderKey = QStringLiteral("printHeader");
const QString TLBrowserPrintView::printFooterKey = QStringLiteral("printFooter");

namespace {

constexpr double bandInset = 8;

// Floors are taken in single precision, as the page geometry is computed.
double floorSingle(double value)
{
    // A quotient that falls just short of a whole number through rounding still counts in full:
    // 2.9999999999 becomes 3 as a float, where a floor in double would give 2 and lose a column.
    return double(std::floor(float(value)));
}

} // namespace

TLBrowserPrintView::TLBrowserPrintView(TLBrowserDocument *document, QList<std::shared_ptr<TLBrowserItem>> cells,
                                       TLBrowserPrintSettings settings, QObject *parent)
    : QObject(parent), m_document(document), m_cells(std::move(cells)),
      m_settings(settings ? std::move(settings) : std::make_shared<QVariantMap>()),
      m_viewSettings(std::make_unique<TLThumbnailViewSettings>())
{
    const int mode = displayMode();
    m_viewSettings->setDisplayMode(mode == 3 ? 2 : mode);
    // Sized in the page's units (points), whatever the printer's resolution.
    QFont font;
    font.setPixelSize(9);
    m_viewSettings->setFont(font);
    m_viewSettings->setBackgroundColor(Qt::white);
    m_viewSettings->setTextColor(Qt::black, Qt::black);
    m_viewSettings->setDrawRibbons(false);
    m_viewSettings->setDropShadow(std::nullopt);
}

TLBrowserPrintView::~TLBrowserPrintView() = default;

TLBrowserDocument *TLBrowserPrintView::document() const
{
    return m_document;
}

QString TLBrowserPrintView::printJobTitle() const
{
    return m_document ? m_document->displayName() : QString();
}

const TLPageFonts &TLBrowserPrintView::fonts()
{
    static const TLPageFonts fonts = TLPageFonts::make(12, 9);
    return fonts;
}

int TLBrowserPrintView::displayMode() const
{
    return m_settings->value(displayModeKey).toInt();
}

platform::Size TLBrowserPrintView::imageableSize() const
{
    // The printer's printable area takes precedence over the size kept in m_imageableSize, so the
    // layout can change once a printer is set.
    if (m_printer) {
        const QRectF area = m_printer->pageLayout().paintRect(QPageLayout::Point);
        return {area.width(), area.height()};
    }
    return m_imageableSize;
}

bool TLBrowserPrintView::knowsPageRange(qint32 *location, qint32 *length) const
{
    // Pages count from 1. Either pointer may be null; with no cells the length is 0.
    if (location)
        *location = 1;
    if (length)
        *length = pageCount();
    return true;
}

platform::Rect TLBrowserPrintView::rectForPage(qint32 page) const
{
    const platform::Size area = imageableSize();
    // With a height of 700, page 3 begins at y = 1400. pageForRect() reverses this.
    return {0, double(page - 1) * area.height, area.width, area.height};
}

platform::Rect TLBrowserPrintView::headerRectForRect(const platform::Rect &pageRect) const
{
    if (!m_settings->value(printHeaderKey).toBool())
        return {};
    const double height = fonts().height1;
    // The band lies against the page's upper edge, which is maxY because y grows upwards.
    return {pageRect.minX() + bandInset, pageRect.maxY() - height, pageRect.size.width - 2 * bandInset, height};
}

platform::Rect TLBrowserPrintView::footerRectForRect(const platform::Rect &pageRect) const
{
    if (!m_settings->value(printFooterKey).toBool())
        return {};
    return {pageRect.minX() + bandInset, pageRect.minY(), pageRect.size.width - 2 * bandInset, fonts().height2};
}

double TLBrowserPrintView::bodyHeight() const
{
    const platform::Rect page = rectForPage(1);
    // Can reach zero or less on a very small page, so callers raise it to at least 1 before
    // dividing.
    return page.size.height - headerRectForRect(page).size.height - footerRectForRect(page).size.height;
}

platform::Size TLBrowserPrintView::naturalCellSize() const
{
    // Set on each call, since the mode in the shared map may have changed and the cell size is
    // measured with these view settings.
    m_viewSettings->setDisplayMode(displayMode());
    const platform::Size page = imageableSize();
    const platform::Size side =
        TLBrowserItem::cellSizeForThumbnailSize(m_settings->value(thumbnailSizeKey).toInt(), *m_viewSettings);
    platform::Size cell{std::min(side.width, page.width), std::min(side.height, page.height)};
    // In mode 3 a cell takes the whole width, which gives one cell per row.
    if (displayMode() == 3)
        cell.width = page.width;
    return cell;
}

platform::Size TLBrowserPrintView::cellSize() const
{
    platform::Size cell = naturalCellSize();
    // A cell taller than the room between the bands would leave no row on any page: it is
    // scaled down until one row fits.
    const double room = std::max(1.0, bodyHeight());
    if (cell.height > room) {
        // A cell of 200 x 400 in a room 300 high is scaled by 0.75 to 150 x 300. In mode 3 the
        // width stays, because the cell has to fill the row.
        if (displayMode() != 3)
            cell.width *= room / cell.height;
        cell.height = room;
    }
    return cell;
}

qint32 TLBrowserPrintView::cellCountPerPage() const
{
    const platform::Size cell = cellSize();
    if (cell.width <= 0 || cell.height <= 0)
        return 0;
    // On a page of 540 x 700 without bands, cells of 130 x 160 give 540 / 130 = 4 columns and 700
    // / 160 = 4 rows, so 16 cells. At least one row and one column are counted.
    const double columns = floorSingle(imageableSize().width / cell.width);
    const double rows = floorSingle(std::max(1.0, bodyHeight()) / cell.height);
    return qint32(std::max(1.0, columns) * std::max(1.0, rows));
}

qint32 TLBrowserPrintView::pageCount() const
{
    const qint32 perPage = cellCountPerPage();
    if (perPage <= 0 || m_cells.isEmpty())
        return 0;
    // Rounded up so that a partly filled last page counts: 40 cells at 16 a page make 3 pages.
    return qint32(std::ceil(float(m_cells.size()) / float(perPage)));
}

double TLBrowserPrintView::pageWidth() const
{
    const platform::Size cell = cellSize();
    if (cell.width <= 0)
        return 0;
    // The width of the whole columns only: 4 columns of 130 give 520 on a page 540 wide.
    return std::max(1.0, floorSingle(imageableSize().width / cell.width)) * cell.width;
}

platform::Rect TLBrowserPrintView::bodyRectForRect(const platform::Rect &pageRect) const
{
    const platform::Size cell = cellSize();
    const double header = headerRectForRect(pageRect).size.height;
    const double footer = footerRectForRect(pageRect).size.height;
    // Half of what the columns leave over, (540 - 520) / 2 = 10, goes to each side and centres the
    // grid.
    const double side = (pageRect.size.width - pageWidth()) / 2;
    const platform::Rect room(pageRect.minX() + side, pageRect.minY() + footer, pageRect.size.width - 2 * side,
                              pageRect.size.height - footer - header);
    if (cell.width <= 0 || cell.height <= 0)
        return {};
    // Counts columns and rows in the same way as cellCountPerPage(). The two have to agree, or
    // drawRect() would put more cells on a page than the body has places for.
    const platform::Rect grid(0, 0, std::max(1.0, floorSingle(room.size.width / cell.width)) * cell.width,
                              std::max(1.0, floorSingle(room.size.height / cell.height)) * cell.height);
    return ScaleRect(grid, room, true);
}

qint32 TLBrowserPrintView::pageForRect(const platform::Rect &pageRect) const
{
    if (pageRect.size.height <= 0)
        return 0;
    // For the rectangle of page 3 at height 700 this is (1400 + 700) / 700 = 3; rounding absorbs
    // small errors in the division.
    return qint32(std::lround((pageRect.minY() + pageRect.size.height) / pageRect.size.height));
}

void TLBrowserPrintView::drawRect(QPainter &painter, const platform::Rect &pageRect)
{
    const platform::Size cell = cellSize();
    const platform::Rect body = bodyRectForRect(pageRect);
    const platform::Rect header = headerRectForRect(pageRect);
    const platform::Rect footer = footerRectForRect(pageRect);
    m_viewSettings->setDisplayMode(displayMode());
    const qint32 page = pageForRect(pageRect);
    const qint32 perPage = cellCountPerPage();

    // printPages() uses one painter for all pages. Restoring it at the end stops the shift below
    // from adding up from page to page.
    painter.save();
    platform::GraphicsContext context(painter, pageRect.size.height);
    // The page's own rectangle lies (page - 1) heights up the view.
    painter.translate(0, -pageRect.minY());

    if (m_settings->value(printHeadersAndFootersKey).toBool()) {
        const TLPageFonts &font = fonts();
        const QString name = printJobTitle();
        const QString count = m_cells.size() == 1 ? QStringLiteral("%1 item").arg(m_cells.size())
                                                  : QStringLiteral("%1 items").arg(m_cells.size());
        // Measured first because the name on the left gets only what the count and a gap of 8
        // leave, which keeps the two texts from overlapping.
        const double countWidth = TLPageFonts::widthOfText(count, font.font2);
        TLPageFonts::drawText(context, name, font.font1,
                              {header.minX(), header.minY(), header.size.width - (countWidth + 8), font.height1},
                              Qt::AlignLeft, Qt::black);
        TLPageFonts::drawText(context, count, font.font2,
                              {header.maxX() - countWidth, header.minY(), countWidth, font.height2}, Qt::AlignRight,
                              Qt::black);
        TLPageFonts::drawText(context, tr("%1 of %2").arg(page).arg(pageCount()), font.font2, footer, Qt::AlignRight,
                              Qt::black);
    }

    if (perPage > 0 && page > 0) {
        // Computed in 64 bits so that the products cannot overflow. With 40 cells at 16 a page,
        // page 3 runs from index 32 to min(39, 47) = 39.
        const qint64 first = qint64(page - 1) * perPage;
        const qint64 last = std::min<qint64>(m_cells.size() - 1, qint64(page) * perPage - 1);
        // Starts at the top left; as y grows upwards, each new row lowers the origin.
        platform::Rect frame(body.minX(), body.maxY() - cell.height, cell.width, cell.height);
        for (qint64 index = first; index <= last; ++index) {
            m_cells.at(qsizetype(index))->drawWithContext(&context, frame, *m_viewSettings);
            frame.origin.x += cell.width;
            // Wraps when the next cell would pass the right edge. In a body from 10 to 530 with
            // cells 130 wide, the fourth ends at exactly 530 and stays; the next would end at 660.
            // The tolerance keeps rounding from pushing the fourth cell down a row.
            if (frame.maxX() > body.maxX() + 0.001) {
                frame.origin.x = body.minX();
                frame.origin.y -= cell.height;
            }
        }
    }
    painter.restore();
}

bool TLBrowserPrintView::printPages(QPrinter *printer)
{
    // Has to come before pageCount(), because the layout is based on this printer's page. The
    // printer must not be null; the view keeps the pointer after the call.
    setPrinter(printer);
    printer->setDocName(printJobTitle());
    const qint32 count = pageCount();
    // Having nothing to print counts as success, and no print job is begun.
    if (count == 0)
        return true;
    // QPrinter reports 0 for a limit that is not set. A range of 5 to 9 on a print of 3 pages
    // becomes 5 to 3 and succeeds without output.
    const qint32 from = printer->fromPage() > 0 ? std::max(1, printer->fromPage()) : 1;
    const qint32 to = printer->toPage() > 0 ? std::min(count, printer->toPage()) : count;
    if (from > to)
        return true;
    QPainter painter;
    if (!painter.begin(printer))
        return false;
    // One unit per point from the printable area's top-left corner.
    const double scale = printer->resolution() / 72.0;
    painter.scale(scale, scale);
    for (qint32 page = from; page <= to; ++page) {
        // A new page is requested only between pages, because begin() already opened the first;
        // this avoids a blank sheet at either end.
        if (page > from && !printer->newPage())
            return false;
        drawRect(painter, rectForPage(page));
    }
    // Finishing the job can fail as well, and the caller learns of it through this result.
    return painter.end();
}
