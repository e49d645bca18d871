/*
 * Holds the printer of one print, hands it to the view that draws the pages and runs the print
 * panel before they are painted. Print information maps flow both ways: applyPrintInfo() writes
 * one onto a printer and printInfoOfPrinter() reads one back, while the preference functions
 * archive and gzip the same map to keep it between runs. runOperation() checks the view, shows the
 * panel if wanted and then lets the view paint on the printer, which the panel may have changed.
 */
#include "Tessellaray/Source/Core/TLPrintOperation.h"

#include "Platform/Archiving/KeyedArchiver.h"
#include "Platform/Archiving/KeyedUnarchiver.h"
#include "Tessellaray/Source/Core/TLData.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLPrintableView.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSetupDialog>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QWidget>

const QString TLPrintOperation::outputFileNameKey = QStringLiteral("outputFileName");
const QString TLPrintOperation::copiesKey = QStringLiteral("copies");

namespace {

const QString printerNameKey = QStringLiteral("printerName");
const QString paperWidthKey = QStringLiteral("paperWidth");
const QString paperHeightKey = QStringLiteral("paperHeight");
const QString orientationKey = QStringLiteral("orientation");
const QString marginLeftKey = QStringLiteral("marginLeft");
const QString marginTopKey = QStringLiteral("marginTop");
const QString marginRightKey = QStringLiteral("marginRight");
const QString marginBottomKey = QStringLiteral("marginBottom");

TLPrintOperation::PanelRunner &panelRunner()
{
    static TLPrintOperation::PanelRunner runner;
    return runner;
}

QVariantMap &sharedInfo()
{
    static QVariantMap info;
    return info;
}

} // namespace

void TLPrintOperation::setPanelRunner(PanelRunner runner)
{
    panelRunner() = std::move(runner);
}

TLPrintOperation::TLPrintOperation(TLPrintableView *view, const QVariantMap &printInfo, QObject *parent)
    : QObject(parent), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    // The printer gets its paper and margins before the view is given it, so a view that lays out
    // in setPrinter() sees the page as asked for.
    applyPrintInfo(printInfo, m_printer.get());
    setPrintableView(view);
}

void TLPrintOperation::setPrintableView(TLPrintableView *view)
{
    m_view = view;
    m_viewObject = dynamic_cast<QObject *>(view);
    // Tells a plain view, which cannot be watched, from a QObject one that has been deleted: both
    // leave m_viewObject null.
    m_viewIsObject = m_viewObject != nullptr;
    if (m_view)
        m_view->setPrinter(m_printer.get());
}

TLPrintOperation::~TLPrintOperation()
{
    // The printer goes with this object, so the view must let go of it here, unless it has
    // meanwhile been given another. A view that is a child of the operation is still alive now, as
    // QObject deletes children after this body.
    TLPrintableView *view = printableView();
    if (view && view->printer() == m_printer.get())
        view->setPrinter(nullptr);
    delete m_accessory.data();
}

TLPrintableView *TLPrintOperation::printableView() const
{
    if (!m_view || (m_viewIsObject && !m_viewObject))
        return nullptr;
    return m_view;
}

QVariantMap TLPrintOperation::printInfo() const
{
    return printInfoOfPrinter(*m_printer);
}

QVariantMap TLPrintOperation::printInfoOfPrinter(const QPrinter &printer)
{
    const QPageLayout layout = printer.pageLayout();
    // A page size is kept in its upright form with the orientation beside it: A4 in landscape
    // gives about 595 by 842 points and orientation 1.
    const QSizeF paper = layout.pageSize().size(QPageSize::Point);
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    // A PDF print stores an empty name, so applying the map later leaves the target's printer name
    // alone.
    return {{printerNameKey, printer.outputFormat() == QPrinter::PdfFormat ? QString() : printer.printerName()},
            {paperWidthKey, paper.width()},
            {paperHeightKey, paper.height()},
            {orientationKey, layout.orientation() == QPageLayout::Landscape ? 1 : 0},
            {marginLeftKey, margins.left()},
            {marginTopKey, margins.top()},
            {marginRightKey, margins.right()},
            {marginBottomKey, margins.bottom()}};
}

void TLPrintOperation::applyPrintInfo(const QVariantMap &info, QPrinter *printer)
{
    // Without a printer of its own the information keeps the system's default one.
    const QString printerName = info.value(printerNameKey).toString();
    if (!printerName.isEmpty())
        printer->setPrinterName(printerName);
    const double width = info.value(paperWidthKey).toDouble();
    const double height = info.value(paperHeightKey).toDouble();
    // A missing or unreadable size reads as 0 and leaves the printer's paper unchanged.
    if (width > 0 && height > 0)
        printer->setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
    if (info.contains(orientationKey))
        printer->setPageOrientation(info.value(orientationKey).toInt() == 1 ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
    // The left margin stands for all four: when it is present, another that is absent is applied
    // as 0. Margins come last because QPrinter checks them against the page then in force.
    if (info.contains(marginLeftKey)) {
        const QMarginsF margins(info.value(marginLeftKey).toDouble(), info.value(marginTopKey).toDouble(),
                                info.value(marginRightKey).toDouble(), info.value(marginBottomKey).toDouble());
        printer->setPageMargins(margins, QPageLayout::Point);
    }
}

QVariantMap TLPrintOperation::sharedPrintInfo()
{
    return sharedInfo();
}

void TLPrintOperation::setSharedPrintInfo(const QVariantMap &info)
{
    sharedInfo() = info;
}

QVariantMap TLPrintOperation::printInfoFromPreference(const QString &key)
{
    // An empty preference, data that fails to decompress and an archive that holds no map all fall
    // through to the shared information.
    const QByteArray stored = TLPreferences::objectForKey(key).toByteArray();
    if (!stored.isEmpty()) {
        const QByteArray archive = TLData::dataDecompressedWithGZIP(stored);
        if (!archive.isEmpty()) {
            const QVariant info =
                platform::KeyedUnarchiver::unarchivedObject(archive, {QStringLiteral("NSDictionary")});
            if (info.typeId() == QMetaType::QVariantMap)
                return info.toMap();
        }
    }
    return sharedPrintInfo();
}

void TLPrintOperation::setPrintInfoForPreference(const QVariantMap &info, const QString &key)
{
    const QByteArray archive = platform::KeyedArchiver::archivedData(info);
    const QByteArray compressed = archive.isEmpty() ? QByteArray() : TLData::dataCompressedWithGZIP(archive);
    // If archiving or compressing yields nothing, the stored value stays as it was; the shared
    // information is replaced either way.
    if (!compressed.isEmpty())
        TLPreferences::setObject(compressed, key);
    setSharedPrintInfo(info);
}

bool TLPrintOperation::runPageLayoutForPreference(const QString &key, QWidget *parent)
{
    // A throwaway printer carries the values into the dialog and out again; cancelling leaves the
    // preference and the shared map untouched.
    QPrinter printer(QPrinter::HighResolution);
    applyPrintInfo(printInfoFromPreference(key), &printer);
    QPageSetupDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    setPrintInfoForPreference(printInfoOfPrinter(printer), key);
    return true;
}

void TLPrintOperation::addPrintSettings(const QVariantMap &settings)
{
    if (settings.contains(outputFileNameKey)) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(settings.value(outputFileNameKey).toString());
    }
    // A count of 0, a negative one or text that is no number prints one copy.
    if (settings.contains(copiesKey))
        m_printer->setCopyCount(qMax(1, settings.value(copiesKey).toInt()));
}

QWidget *TLPrintOperation::accessoryView() const
{
    return m_accessory;
}

void TLPrintOperation::setAccessoryView(QWidget *accessory)
{
    // Setting the same widget again must not delete it; a different one or null deletes the old
    // accessory.
    if (m_accessory == accessory)
        return;
    delete m_accessory.data();
    m_accessory = accessory;
}

bool TLPrintOperation::runOperation()
{
    if (!printableView())
        return false;
    if (m_showsPrintPanel && !runPrintPanel())
        return false;
    // Asked for again because the panel runs an event loop in which the view may have been
    // deleted.
    TLPrintableView *view = printableView();
    return view && view->printPages(m_printer.get());
}

bool TLPrintOperation::runPrintPanel()
{
    if (panelRunner())
        return panelRunner()(this);
    QPrintDialog dialog(m_printer.get());
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    options |= QAbstractPrintDialog::PrintShowPageSize;
    if (!m_allowsPageRange)
        options &= ~QAbstractPrintDialog::PrintPageRange;
    options &= ~QAbstractPrintDialog::PrintSelection;
    options &= ~QAbstractPrintDialog::PrintCurrentPage;
    dialog.setOptions(options);
    if (TLPrintableView *view = printableView())
        dialog.setWindowTitle(tr("Print “%1”").arg(view->printJobTitle()));
    if (m_accessory)
        dialog.setOptionTabs({m_accessory.data()});
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The dialog would delete the options it was given; they belong to this operation.
    if (m_accessory)
        m_accessory->setParent(nullptr);
    return accepted;
}
