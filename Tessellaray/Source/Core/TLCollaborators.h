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

// What the application core asks of the libraries above it: the tasks panel, bezels,
// snapshots, popovers and the shared panels.
// The program installs the browser tools' one at start-up; without it the core answers only for
// its own tasks panel, bezel and panels.
class TLCollaborators
{
public:
    enum class Panel {
        AboutPanel,
        FindPanel,
        KeyboardShortcutsPanel,
        PreferencesPanel,
        ImageAdjustmentPanel,
        KeywordsPanel,
        DestinationFoldersPanel,
    };

    virtual ~TLCollaborators();

    // The one in use; never null.
    static TLCollaborators &shared();
    // Installs another (nullptr: back to the core's own). The caller keeps it.
    static void setShared(TLCollaborators *collaborators);

    // The core's own tasks panel and bezel answer these unless another is installed.
    virtual bool hasActiveTasks() const;
    virtual void showTasksPanel();
    virtual void hideBezel();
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

    // The shared panels: made through their shared instance on first use.
    // The core answers for its own About and destination folders panels; the other panels
    // come with their subsystems,
    // which register how to reach them, so that the core need not link them.
    struct PanelAccess
    {
        // The panel's window, made on first use.
        std::function<platform::Window *()> window;
        // Whether the window is visible; false while there is no panel yet (none is made).
        std::function<bool()> isVisible;
        std::function<void()> show;
    };
    // Replaces an earlier registration; empty access removes it.
    static void registerPanel(Panel panel, PanelAccess access);
    // Whether the panel can be shown: the core's own, or one that its subsystem registered.
    virtual bool hasPanel(Panel panel) const;
    virtual bool isPanelVisible(Panel panel) const;
    virtual void showPanel(Panel panel);
    virtual void closePanel(Panel panel);
    virtual platform::Window *panelWindow(Panel panel);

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
