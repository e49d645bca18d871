#pragma once

#include "Platform/Geometry/Rect.h"
#include "Tessellaray/Source/Core/TLPageFonts.h"
#include "Tessellaray/Source/Core/TLPrintableView.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <memory>

class QPainter;
class TLBrowserDocument;
class TLBrowserItem;
class TLThumbnailViewSettings;

// The print settings of a browser, shared by the print view and the print panel's options:
// the options edit them while the panel is open, the view reads them for every page.
//   "displayMode"            1 thumbnails only, 2 with names and details, 3 one cell a row
//   "thumbnailSize"          points; a cell is a square of this and 28 more
//   "printHeadersAndFooters" the browser's name and item count above, page numbers below
//   "printHeader", "printFooter"  whether room is kept for them
using TLBrowserPrintSettings = std::shared_ptr<QVariantMap>;

// A browser printed as pages of cells: the items in print order, each drawn by itself, the
// grid centred across the page and between an optional header band and footer band.
//
// The view is unbounded and y-up: page p (from 1) is the printable area's size at
// (0, (p - 1) × height), so the pages are stacked upwards. Main thread only.
class TLBrowserPrintView : public QObject, public TLPrintableView
{
    Q_OBJECT

public:
    static const QString displayModeKey;
    static const QString thumbnailSizeKey;
    static const QString printHeadersAndFootersKey;
    static const QString printHeaderKey;
    static const QString printFooterKey;

    TLBrowserPrintView(TLBrowserDocument *document, QList<std::shared_ptr<TLBrowserItem>> cells,
                       TLBrowserPrintSettings settings, QObject *parent = nullptr);
    ~TLBrowserPrintView() override;

    TLBrowserDocument *document() const;
    const QList<std::shared_ptr<TLBrowserItem>> &cells() const { return m_cells; }
    TLBrowserPrintSettings settings() const { return m_settings; }
    TLThumbnailViewSettings &viewSettings() const { return *m_viewSettings; }

    QPrinter *printer() const override { return m_printer; }
    void setPrinter(QPrinter *printer) override { m_printer = printer; }
    QString printJobTitle() const override;
    bool printPages(QPrinter *printer) override;

    // The printable area of a page, in points; the printer's when there is one. Tests and
    // previews may set one of their own.
    platform::Size imageableSize() const;
    void setImageableSize(const platform::Size &size) { m_imageableSize = size; }

    bool knowsPageRange(qint32 *location, qint32 *length) const;
    platform::Rect rectForPage(qint32 page) const;
    platform::Size cellSize() const;
    qint32 cellCountPerPage() const;
    // Never more pages than cells: a cell taller than the room between the bands still gets a
    // page of its own, scaled down to fit.
    qint32 pageCount() const;
    double pageWidth() const;
    platform::Rect bodyRectForRect(const platform::Rect &pageRect) const;
    platform::Rect headerRectForRect(const platform::Rect &pageRect) const;
    platform::Rect footerRectForRect(const platform::Rect &pageRect) const;
    qint32 pageForRect(const platform::Rect &pageRect) const;
    static const TLPageFonts &fonts();

    // Draws the page whose rectangle this is onto a painter whose units are points and whose
    // origin is the printable area's top-left corner.
    void drawRect(QPainter &painter, const platform::Rect &pageRect);

private:
    int displayMode() const;
    // The cell as the settings ask for it, before it is fitted to the page.
    platform::Size naturalCellSize() const;
    double bodyHeight() const;

    QPointer<TLBrowserDocument> m_document;
    QList<std::shared_ptr<TLBrowserItem>> m_cells;
    TLBrowserPrintSettings m_settings;
    std::unique_ptr<TLThumbnailViewSettings> m_viewSettings;
    QPrinter *m_printer = nullptr;
    platform::Size m_imageableSize;
};
