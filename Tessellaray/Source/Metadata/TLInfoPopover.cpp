/*
 * Builds the info popover for a document window: finds or makes a metadata source, hands it to a
 * view controller and shows that as the content. Closing signals run through the view controller
 * to a small delegate, which tells the window. The popover deletes itself after closing, so a
 * pointer to it must not be kept beyond that.
 */
#include "Tessellaray/Source/Metadata/TLInfoPopover.h"

#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Metadata/TLImageControllerMetadataSource.h"
#include "Tessellaray/Source/Metadata/TLInfoPopoverDelegate.h"
#include "Tessellaray/Source/Metadata/TLInfoPopoverViewController.h"

#include <QPointer>

namespace {

// The window controller hears of the popover's closing.
class WindowControllerDelegate : public TLInfoPopoverDelegate
{
public:
    explicit WindowControllerDelegate(TLDocumentWindowController *controller) : m_controller(controller) {}

    void infoPopoverWillClose() override
    {
        if (m_controller)
            m_controller->infoPopoverWillClose();
    }
    void infoPopoverDidClose() override
    {
        if (m_controller)
            m_controller->infoPopoverDidClose();
    }

private:
    // Guarded, since the window may be deleted while the popover still exists.
    QPointer<TLDocumentWindowController> m_controller;
};

} // namespace

TLInfoPopover::TLInfoPopover(TLDocumentWindowController *controller, std::unique_ptr<TLMetadataSource> owned,
                             TLMetadataSource *source)
    : m_delegate(std::make_unique<WindowControllerDelegate>(controller))
{
    setObjectName(QStringLiteral("infoPopover"));
    setWindowTitle(tr("Info"));
    m_controller = new TLInfoPopoverViewController(nullptr, nullptr);
    // Either way the window is passed as the responder, so the source counts as gone once the
    // window is deleted.
    if (owned)
        m_controller->adoptMetadataSource(std::move(owned), controller);
    else
        m_controller->setMetadataSource(source, controller);
    // setMetadataSource() does not load providers by itself, so the rows are made here.
    m_controller->reloadMetadataProviders();
    m_controller->setDelegate(m_delegate.get());
    connect(this, &Popover::willClose, m_controller, &TLInfoPopoverViewController::popoverWillClose);
    connect(this, &Popover::didClose, m_controller, &TLInfoPopoverViewController::popoverDidClose);
    // Closed by a click elsewhere or by Escape, a popover is done: the next one is new.
    connect(this, &Popover::didClose, this, &QObject::deleteLater);
    // The rows were laid out before the content had a popover as parent, so the size is set by
    // hand.
    m_controller->resize(m_controller->sizeHint());
    setContentWidget(m_controller);
}

TLInfoPopover::~TLInfoPopover()
{
    // The content goes first: it still tells its source that it stops showing it.
    delete m_controller;
}

// A window that is itself a source is used directly and leaves `owned` untouched; only an image
// window that is not one gets an adapter.
TLMetadataSource *TLInfoPopover::sourceForController(TLDocumentWindowController *controller,
                                                     std::unique_ptr<TLMetadataSource> &owned)
{
    if (!controller)
        return nullptr;
    if (auto *source = dynamic_cast<TLMetadataSource *>(controller))
        return source;
    if (const auto *image = qobject_cast<const TLImageController *>(controller)) {
        owned = std::make_unique<TLImageControllerMetadataSource>(*image);
        return owned.get();
    }
    return nullptr;
}

TLInfoPopover *TLInfoPopover::showForController(TLDocumentWindowController *controller, QWidget *anchor,
                                                const QRect &anchorRect)
{
    std::unique_ptr<TLMetadataSource> owned;
    TLMetadataSource *source = sourceForController(controller, owned);
    if (!source || !anchor)
        return nullptr;
    // Moving `owned` hands over the adapter without relocating it, so `source` still points to it.
    auto *popover = new TLInfoPopover(controller, std::move(owned), source);
    popover->showRelativeToRect(anchorRect, anchor, Edge::Below);
    return popover;
}

