#pragma once

#include <QObject>
#include <QPointer>
#include <QVariantMap>

#include <functional>
#include <memory>

class QPrinter;
class QWidget;
class TLPrintableView;

// One print of a window: the printer, set up from a print information map, the view that
// draws the pages, and the print panel with the window's own options beside it.
//
// Print information is a plain map so that it can be archived and kept between runs:
//   "printerName" string (empty: the default printer), "paperWidth", "paperHeight" points,
//   "orientation" 0 portrait / 1 landscape, "marginLeft", "marginTop", "marginRight",
//   "marginBottom" points.
// Print settings add what one print does: "outputFileName" (a PDF file) and "copies".
//
// Main thread only.
class TLPrintOperation : public QObject
{
    Q_OBJECT

public:
    static const QString outputFileNameKey;
    static const QString copiesKey;

    // The panel runner shows the print panel and answers whether the user chose to print.
    // Tests replace it to answer without a panel; an empty function restores the real one.
    using PanelRunner = std::function<bool(TLPrintOperation *)>;
    static void setPanelRunner(PanelRunner runner);

    // The view stays the caller's; it must outlive the operation or be its child.
    TLPrintOperation(TLPrintableView *view, const QVariantMap &printInfo, QObject *parent = nullptr);
    ~TLPrintOperation() override;

    // None once a view that is a QObject has been deleted.
    TLPrintableView *printableView() const;
    QPrinter *printer() const { return m_printer.get(); }

    // The printer's paper, orientation, margins and printer name, as print information.
    QVariantMap printInfo() const;
    static QVariantMap printInfoOfPrinter(const QPrinter &printer);
    static void applyPrintInfo(const QVariantMap &info, QPrinter *printer);
    // The print information every print starts from until a stored one replaces it.
    static QVariantMap sharedPrintInfo();
    static void setSharedPrintInfo(const QVariantMap &info);
    // The print information a kind of document keeps in a preference (compressed archived
    // data), or the shared one when there is none or it does not read.
    static QVariantMap printInfoFromPreference(const QString &key);
    // Keeps it there and makes it the shared one.
    static void setPrintInfoForPreference(const QVariantMap &info, const QString &key);
    // Page Setup: the page set-up dialog over the print information kept under the preference,
    // which keeps what the person accepts. False when the dialog was cancelled.
    static bool runPageLayoutForPreference(const QString &key, QWidget *parent);

    // Per-print settings ("outputFileName", "copies"), applied to the printer.
    void addPrintSettings(const QVariantMap &settings);

    bool showsPrintPanel() const { return m_showsPrintPanel; }
    void setShowsPrintPanel(bool shows) { m_showsPrintPanel = shows; }
    // Whether the panel offers a range of pages; a one-page print has none.
    bool allowsPageRange() const { return m_allowsPageRange; }
    void setAllowsPageRange(bool allows) { m_allowsPageRange = allows; }
    // Goes beside the print panel's own options as a tab named after its window title; the
    // operation owns it.
    QWidget *accessoryView() const;
    void setAccessoryView(QWidget *accessory);

    // Shows the panel when asked to, then prints. False when the panel was cancelled or the
    // printer could not print.
    bool runOperation();

protected:
    // For operations that make their view after the operation itself.
    void setPrintableView(TLPrintableView *view);

private:
    bool runPrintPanel();

    TLPrintableView *m_view = nullptr;
    // Watches the view when it is a QObject, which may go before the operation.
    QPointer<QObject> m_viewObject;
    bool m_viewIsObject = false;
    std::unique_ptr<QPrinter> m_printer;
    QPointer<QWidget> m_accessory;
    bool m_showsPrintPanel = true;
    bool m_allowsPageRange = false;
};
