#pragma once

#include "Platform/CollectionView/Popover.h"

#include <memory>

class TLDocumentWindowController;
class TLInfoPopoverDelegate;
class TLInfoPopoverViewController;
class TLMetadataSource;

// The info popover of a document window: a transient popover beside the window's Info
// toolbar item (or its top right corner) holding a TLInfoPopoverViewController of the
// window's providers. The window hears of its closing.
//
// Which windows have providers: those that are a TLMetadataSource themselves (the browser
// window; the movie window and the slideshow once they answer it), and the image window, read
// through TLImageControllerMetadataSource.
//
// Main thread only.
class TLInfoPopover : public platform::Popover
{
    Q_OBJECT

public:
    ~TLInfoPopover() override;

    // The metadata source of a window; null for a window without one. `owned` receives an
    // adapter made for the window, which the caller keeps while it uses the source.
    static TLMetadataSource *sourceForController(TLDocumentWindowController *controller,
                                                 std::unique_ptr<TLMetadataSource> &owned);
    // Shows the popover of the window's providers; null (nothing shown) without a source.
    static TLInfoPopover *showForController(TLDocumentWindowController *controller, QWidget *anchor,
                                            const QRect &anchorRect);

    TLInfoPopoverViewController *contentViewController() const { return m_controller; }

private:
    TLInfoPopover(TLDocumentWindowController *controller, std::unique_ptr<TLMetadataSource> owned,
                  TLMetadataSource *source);

    TLInfoPopoverViewController *m_controller = nullptr;
    std::unique_ptr<TLInfoPopoverDelegate> m_delegate;
};
