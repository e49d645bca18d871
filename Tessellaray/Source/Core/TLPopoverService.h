#pragma once

#include <QString>

#include <optional>

class QObject;
class QRect;
class QWidget;
class TLDocumentWindowController;
class TLOpenTypes;

// The info and folder popovers of document windows and of the slideshow, which come with the
// metadata views. The metadata views provide it.
class TLPopoverService
{
public:
    static constexpr const char *serviceName = "popovers";

    virtual ~TLPopoverService();

    // Whether an info popover can be shown: the Info command and toolbar item ask.
    virtual bool canShowInfoPopover() const = 0;
    // Shows the info popover of the controller's file at the anchor rectangle (Qt coordinates
    // of the anchor view); answers the popover while it is shown, nullptr when none shows.
    virtual QObject *showInfoPopover(TLDocumentWindowController *source, QWidget *anchor, const QRect &anchorRect) = 0;
    // The info popover shows its controller's metadata afresh; anything else is left alone.
    virtual void reloadInfoPopover(QObject *popover) = 0;
    // Shows the thumbnails of the folder's files that pass the filter (all files without one)
    // below the anchor view; the delegate hears of clicks and closing. Answers the popover.
    virtual QObject *showFolderPopover(const QString &folder, const std::optional<TLOpenTypes> &types,
                                       const QString &referenceFile, QWidget *anchor,
                                       TLDocumentWindowController *delegate) = 0;
    // Closes an info or a folder popover; any other object, or nullptr, is left alone.
    virtual void closePopover(QObject *popover, bool animate) = 0;
};
