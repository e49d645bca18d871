#pragma once

#include "Platform/Geometry/Rect.h"
#include "Tessellaray/Source/Core/TLPrintableView.h"

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <memory>

class QPainter;
class QPrinter;
class TLImage;
class TLImageController;
class TLImageDocument;

// The print settings shared by the image document, the print view and the print panel's
// options: the options edit them while the panel is open, the view reads them when it draws.
//   "printSelectionOnly" bool   only the selected part of the image
//   "scaleFactor"        number one image pixel is this many points when not scaling to fit
//   "scaleToFitMedia"    bool   fill the printable area, proportions kept
//   "cropToFitMedia"     bool   with scaleToFitMedia: crop to the area's proportions first
// A missing key counts as false, or 0 for the scale factor.
using TLImagePrintSettings = std::shared_ptr<QVariantMap>;

// What the print of an image window puts on its one page: the picture turned and flipped as
// the window shows it, optionally only its selection, at a scale or fitted to the printable
// area. Rectangles are y-up points on the paper.
//
// Main thread only.
class TLImagePrintView : public QObject, public TLPrintableView
{
    Q_OBJECT

public:
    static const QString printSelectionOnlyKey;
    static const QString scaleFactorKey;
    static const QString scaleToFitMediaKey;
    static const QString cropToFitMediaKey;

    // Where the picture goes on the page: the working image's crop (in the document image's
    // pixels) and the destination rectangle.
    struct Placement
    {
        platform::Rect cropRect;
        platform::Size croppedSize;
        platform::Rect destination;
    };

    TLImagePrintView(TLImageController *controller, TLImagePrintSettings settings, QObject *parent = nullptr);
    ~TLImagePrintView() override;

    // Unbounded: the page, not the view, limits what is printed.
    platform::Rect frame() const;

    TLImageController *parentController() const;
    void setParentController(TLImageController *controller);
    TLImagePrintSettings settings() const;
    void setSettings(TLImagePrintSettings settings);
    TLImageDocument *parentDocument() const;

    // The printer of the print in progress; its printable area is every page's rectangle.
    QPrinter *printer() const override { return m_printer; }
    void setPrinter(QPrinter *printer) override { m_printer = printer; }

    // Always exactly one page.
    bool knowsPageRange(qint32 *location, qint32 *length) const;
    // The printable area of the printer's paper for every page; empty without a printer.
    platform::Rect rectForPage(qint32 page) const;
    QString printJobTitle() const override;

    // Draws the page onto a painter that covers the whole paper at one unit per point, y down.
    // Returns where the picture went.
    Placement drawRect(QPainter *painter);
    // Prints the one page to the printer; false when the printer cannot be painted on.
    bool printPage(QPrinter *printer);
    bool printPages(QPrinter *printer) override { return printPage(printer); }

    // The placement alone, with the image working copy it is drawn from: the image is never
    // changed. selection is ignored when empty.
    static Placement placement(const std::shared_ptr<TLImage> &image, platform::Rect selection, bool sideways,
                               const QVariantMap &settings, platform::Rect page,
                               std::shared_ptr<TLImage> *working = nullptr);

private:
    QPointer<TLImageController> m_parentController;
    TLImagePrintSettings m_settings;
    QPrinter *m_printer = nullptr;
};
