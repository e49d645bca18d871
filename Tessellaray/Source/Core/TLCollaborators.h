#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QUrl;
class QWidget;
class QRect;
class QObject;
class TLDocumentWindowController;
class TLFileInfo;
class TLOpenTypes;
class TLSearchCriteriaEditor;

namespace platform {
class Document;
class Predicate;
class Window;
class WindowController;
}

// What the application core asks of the libraries above it: snapshots, the find panel's criteria
// and filtering, the destination folders and popovers. The program installs the browser tools'
// one at start-up.
class TLCollaborators
{
public:
    virtual ~TLCollaborators();

    // The one in use; never null.
    static TLCollaborators &shared();
    // Installs another (nullptr: back to the core's own). The caller keeps it.
    static void setShared(TLCollaborators *collaborators);

    // The core's own destination folders panel answers this and destinationFolderAtIndex().
    virtual void updateDestinationFolderTitles();

    // The find panel: its criteria editor comes with the browser tools (nullptr until then,
    // made as a child of the parent), and the windows it searches are browsers.
    virtual TLSearchCriteriaEditor *makeSearchCriteriaEditor(QWidget * /*parent*/) { return nullptr; }
    virtual bool canFilterWithSearchPredicate(const platform::WindowController * /*controller*/) const
    {
        return false;
    }
    virtual void filterWithSearchPredicate(platform::WindowController * /*controller*/,
                                           const platform::Predicate & /*predicate*/)
    {
    }

    virtual bool canTakeSnapshot() const { return false; }
    virtual void takeSnapshot() {}

    // Document windows: the destination folders and the info and folder popovers, which come
    // with the metadata views.
    // The folder at that index of the destination folders; empty for none.
    virtual QString destinationFolderAtIndex(int index);
    // Shows the info popover of the controller's file at the anchor rectangle (Qt coordinates
    // of the anchor view); answers the popover while it is shown, nullptr when none shows.
    virtual bool canShowInfoPopover() const;
    virtual QObject *showInfoPopover(TLDocumentWindowController *source, QWidget *anchor, const QRect &anchorRect);
    // Shows the thumbnails of the folder's files that pass the filter (all files without one)
    // below the anchor view; the delegate hears of clicks and closing. Answers the popover.
    virtual QObject *showFolderPopover(const QString &folder, const std::optional<TLOpenTypes> &types,
                                       const QString &referenceFile, QWidget *anchor,
                                       TLDocumentWindowController *delegate);
    virtual void closePopover(QObject *popover, bool animate);
    // The folder popover comes with the metadata views, which register how to show it and how
    // to close one; until then none shows.
    struct FolderPopoverAccess
    {
        std::function<QObject *(const QString &folder, const std::optional<TLOpenTypes> &types,
                                const QString &referenceFile, QWidget *anchor, TLDocumentWindowController *delegate)>
            show;
        // Closes the popover when it is a folder popover; false for any other object.
        std::function<bool(QObject *popover, bool animate)> close;
    };
    // Replaces an earlier registration; empty access removes it.
    static void registerFolderPopover(FolderPopoverAccess access);
    // The info popover shows its controller's metadata afresh.
    virtual void reloadInfoPopover(QObject *popover);
    // The info popover comes with the metadata views, which register how to show one, reload
    // it and close it; until then none shows.
    struct InfoPopoverAccess
    {
        std::function<QObject *(TLDocumentWindowController *source, QWidget *anchor, const QRect &anchorRect)> show;
        std::function<void(QObject *popover)> reload;
        // Closes the popover when it is an info popover; false for any other object.
        std::function<bool(QObject *popover, bool animate)> close;
    };
    // Replaces an earlier registration; empty access removes it.
    static void registerInfoPopover(InfoPopoverAccess access);
};
