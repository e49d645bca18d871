#include "Tessellaray/Source/Image/TLImagePrintOperation.h"

#include "Tessellaray/Source/Image/TLImagePrintAccessoryViewController.h"
#include "Tessellaray/Source/Image/TLImagePrintView.h"

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>

const QString TLImagePrintOperation::outputFileNameKey = QStringLiteral("outputFileName");
const QString TLImagePrintOperation::copiesKey = QStringLiteral("copies");

namespace {

const QString printerNameKey = QStringLiteral("printerName");
const QString paperWidthKey = QStringLiteral("paperWidth");
const QString paperHeightKey = QStringLiteral("paperHeight");
const QString orientationKey = QStringLiteral("orientation");
const QString marginLeftKey = QStringLiteral("marginLeft");
const QString marginTopKey = QStringLiteral("marginTop");
const QString marginRightKey = QStringLiteral("marginRight");
const QString marginBottomKey = QStringLiteral("marginBottom");

TLImagePrintOperation::PanelRunner &panelRunner()
{
    static TLImagePrintOperation::PanelRunner runner;
    return runner;
}

QVariantMap &sharedInfo()
{
    static QVariantMap info;
    return info;
}

} // namespace

void TLImagePrintOperation::setPanelRunner(PanelRunner runner)
{
    panelRunner() = std::move(runner);
}

TLImagePrintOperation::TLImagePrintOperation(TLImagePrintView *view, const QVariantMap &printInfo, QObject *parent)
    : QObject(parent), m_view(view), m_printer(std::make_unique<QPrinter>(QPrinter::HighResolution))
{
    applyPrintInfo(printInfo, m_printer.get());
    if (m_view)
        m_view->setPrinter(m_printer.get());
}

TLImagePrintOperation::~TLImagePrintOperation()
{
    if (m_view && m_view->printer() == m_printer.get())
        m_view->setPrinter(nullptr);
    delete m_accessory.data();
}

QVariantMap TLImagePrintOperation::printInfo() const
{
    return printInfoOfPrinter(*m_printer);
}

QVariantMap TLImagePrintOperation::printInfoOfPrinter(const QPrinter &printer)
{
    const QPageLayout layout = printer.pageLayout();
    const QSizeF paper = layout.pageSize().size(QPageSize::Point);
    const QMarginsF margins = layout.margins(QPageLayout::Point);
    return {{printerNameKey, printer.outputFormat() == QPrinter::PdfFormat ? QString() : printer.printerName()},
            {paperWidthKey, paper.width()},
            {paperHeightKey, paper.height()},
            {orientationKey, layout.orientation() == QPageLayout::Landscape ? 1 : 0},
            {marginLeftKey, margins.left()},
            {marginTopKey, margins.top()},
            {marginRightKey, margins.right()},
            {marginBottomKey, margins.bottom()}};
}

void TLImagePrintOperation::applyPrintInfo(const QVariantMap &info, QPrinter *printer)
{
    // Without a printer of its own the information keeps the system's default one.
    const QString printerName = info.value(printerNameKey).toString();
    if (!printerName.isEmpty())
        printer->setPrinterName(printerName);
    const double width = info.value(paperWidthKey).toDouble();
    const double height = info.value(paperHeightKey).toDouble();
    if (width > 0 && height > 0)
        printer->setPageSize(QPageSize(QSizeF(width, height), QPageSize::Point));
    if (info.contains(orientationKey))
        printer->setPageOrientation(info.value(orientationKey).toInt() == 1 ? QPageLayout::Landscape
                                                                             : QPageLayout::Portrait);
    if (info.contains(marginLeftKey)) {
        const QMarginsF margins(info.value(marginLeftKey).toDouble(), info.value(marginTopKey).toDouble(),
                                info.value(marginRightKey).toDouble(), info.value(marginBottomKey).toDouble());
        printer->setPageMargins(margins, QPageLayout::Point);
    }
}

QVariantMap TLImagePrintOperation::sharedPrintInfo()
{
    return sharedInfo();
}

void TLImagePrintOperation::setSharedPrintInfo(const QVariantMap &info)
{
    sharedInfo() = info;
}

void TLImagePrintOperation::addPrintSettings(const QVariantMap &settings)
{
    if (settings.contains(outputFileNameKey)) {
        m_printer->setOutputFormat(QPrinter::PdfFormat);
        m_printer->setOutputFileName(settings.value(outputFileNameKey).toString());
    }
    if (settings.contains(copiesKey))
        m_printer->setCopyCount(qMax(1, settings.value(copiesKey).toInt()));
}

TLImagePrintAccessoryViewController *TLImagePrintOperation::accessoryController() const
{
    return m_accessory;
}

void TLImagePrintOperation::setAccessoryController(TLImagePrintAccessoryViewController *accessory)
{
    if (m_accessory == accessory)
        return;
    delete m_accessory.data();
    m_accessory = accessory;
}

bool TLImagePrintOperation::runOperation()
{
    if (!m_view)
        return false;
    if (m_showsPrintPanel && !runPrintPanel())
        return false;
    return m_view->printPage(m_printer.get());
}

bool TLImagePrintOperation::runPrintPanel()
{
    if (panelRunner())
        return panelRunner()(this);
    QPrintDialog dialog(m_printer.get());
    // Copies, paper and orientation; the picture is always one page, so no page range.
    QAbstractPrintDialog::PrintDialogOptions options = dialog.options();
    options |= QAbstractPrintDialog::PrintShowPageSize;
    options &= ~QAbstractPrintDialog::PrintPageRange;
    options &= ~QAbstractPrintDialog::PrintSelection;
    options &= ~QAbstractPrintDialog::PrintCurrentPage;
    dialog.setOptions(options);
    if (m_view)
        dialog.setWindowTitle(tr("Print “%1”").arg(m_view->printJobTitle()));
    if (m_accessory) {
        m_accessory->setWindowTitle(tr("Image"));
        dialog.setOptionTabs({m_accessory.data()});
    }
    const bool accepted = dialog.exec() == QDialog::Accepted;
    // The dialog would delete the options it was given; they belong to this operation.
    if (m_accessory)
        m_accessory->setParent(nullptr);
    return accepted;
}
