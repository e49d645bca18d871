/*
 * Sets up and runs one print of a browser document. The constructor loads the stored settings into
 * one shared map and gives it to both the page view and the accessory controls, so a choice made
 * in the panel reaches the pages directly. run() writes that map and the print information back to
 * the preferences after a successful print.
 */
#include "Tessellaray/Source/BrowserTools/TLBrowserPrintOperation.h"

#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/BrowserTools/TLBrowserPrintAccessoryViewController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

namespace {

QList<TLBrowserItemPtr> cellsOfDocument(TLBrowserDocument *document)
{
    if (!document)
        return {};
    const QList<platform::WindowController *> controllers = document->windowControllers();
    // The last window controller decides the order of the cells. If there is none, or it is not a
    // browser controller, the document's own items are used.
    if (auto *controller = qobject_cast<TLBrowserController *>(controllers.isEmpty() ? nullptr : controllers.last()))
        return controller->arrangedItems();
    return document->items();
}

} // namespace

TLBrowserPrintOperation::TLBrowserPrintOperation(TLBrowserDocument *document, const QVariantMap &printSettings,
                                                 QObject *parent)
    : TLPrintOperation(nullptr, printInfoFromPreference(BrowserPrintInfoData), parent)
{
    // A copy of the preference, so edits in the panel leave the stored settings untouched until
    // run() saves them.
    auto settings = std::make_shared<QVariantMap>(TLPreferences::objectForKey(BrowserPrintSettings).toMap());
    m_view = new TLBrowserPrintView(document, cellsOfDocument(document), settings, this);
    setPrintableView(m_view);
    addPrintSettings(printSettings);
    setAllowsPageRange(true);
    auto *accessory = new TLBrowserPrintAccessoryViewController;
    accessory->setSettings(settings);
    setAccessoryView(accessory);
}

TLBrowserPrintOperation::~TLBrowserPrintOperation()
{
    // The view is a child object and outlives this destructor body, so its printer pointer is
    // cleared before the base class is torn down.
    if (m_view)
        m_view->setPrinter(nullptr);
}

TLBrowserPrintAccessoryViewController *TLBrowserPrintOperation::accessoryController() const
{
    // The cast is unchecked and relies on the constructor having installed this type.
    return static_cast<TLBrowserPrintAccessoryViewController *>(accessoryView());
}

bool TLBrowserPrintOperation::run()
{
    if (!m_view)
        return false;
    const bool printed = runOperation();
    if (printed) {
        setPrintInfoForPreference(printInfo(), BrowserPrintInfoData);
        TLPreferences::setObject(*m_view->settings(), BrowserPrintSettings);
    }
    return printed;
}
