#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>

class QPrinter;
class TLImagePrintAccessoryViewController;
class TLImagePrintView;

// One print of an image window: the printer, set up from a print information map, the view
// that draws the page, and the print panel with the image options beside it.
//
// Print information is a plain map so that it can be archived and kept between runs:
//   "printerName" string (empty: the default printer), "paperWidth", "paperHeight" points,
//   "orientation" 0 portrait / 1 landscape, "marginLeft", "marginTop", "marginRight",
//   "marginBottom" points.
// Print settings add what one print does: "outputFileName" (a PDF file) and "copies".
//
// Main thread only.
class TLImagePrintOperation : public QObject
{
    Q_OBJECT

public:
    static const QString outputFileNameKey;
    static const QString copiesKey;

    // The panel runner shows the print panel and answers whether the user chose to print.
    // Tests replace it to answer without a panel; an empty function restores the real one.
    using PanelRunner = std::function<bool(TLImagePrintOperation *)>;
    static void setPanelRunner(PanelRunner runner);

    TLImagePrintOperation(TLImagePrintView *view, const QVariantMap &printInfo, QObject *parent = nullptr);
    ~TLImagePrintOperation() override;

    TLImagePrintView *view() const { return m_view; }
    QPrinter *printer() const { return m_printer.get(); }

    // The printer's paper, orientation, margins and printer name, as print information.
    QVariantMap printInfo() const;
    static QVariantMap printInfoOfPrinter(const QPrinter &printer);
    static void applyPrintInfo(const QVariantMap &info, QPrinter *printer);
    // The print information every print starts from until a stored one replaces it.
    static QVariantMap sharedPrintInfo();
    static void setSharedPrintInfo(const QVariantMap &info);

    // Per-print settings ("outputFileName", "copies"), applied to the printer.
    void addPrintSettings(const QVariantMap &settings);

    bool showsPrintPanel() const { return m_showsPrintPanel; }
    void setShowsPrintPanel(bool shows) { m_showsPrintPanel = shows; }
    // Goes beside the print panel's own options; the operation owns it.
    TLImagePrintAccessoryViewController *accessoryController() const;
    void setAccessoryController(TLImagePrintAccessoryViewController *accessory);

    // Shows the panel when asked to, then prints. False when the panel was cancelled or the
    // printer could not print.
    bool runOperation();

private:
    bool runPrintPanel();

    QPointer<TLImagePrintView> m_view;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<TLImagePrintAccessoryViewController> m_accessory;
    bool m_showsPrintPanel = true;
};
