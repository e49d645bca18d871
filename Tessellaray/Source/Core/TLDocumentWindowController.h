#pragma once

#include "Platform/Documents/WindowController.h"
#include "Tessellaray/Source/Core/TLCountedSet.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Core/TLWindowControllerRoles.h"

#include <QMap>
#include <QPointer>
#include <QRect>
#include <QTimer>
#include <QVariantList>
#include <QVariantMap>

#include <optional>

class TLDocumentFileIcon;
class TLFileInfo;
class TLLabelMenuDelegate;
class TLRatingMenuDelegate;
struct TLScalableImage;

class DocumentConforming;
class QWidget;

namespace platform {
class Menu;
class MenuItem;
} // namespace platform

// What the window controllers of images, movies, browsers and slideshows have in common. It
// keeps the window state across launches, steps to the next and previous file of the folder
// (in this window or a new one), sends the file to a destination folder, sets the file's label
// and rating with a bezel, toggles the info and folder popovers, and takes the window into full
// screen once it is on screen.
//
// Commands that need a file beep when the document has none; failed opens and moves go to the
// log panel. Subclasses replace the virtual operations; those that replace validateMenuItem(),
// windowWillClose(), windowDidLoad() or windowDidOrderFront() call this class's version too.
// Main thread only.
class TLDocumentWindowController : public platform::WindowController,
                                   public TLFileInfoSyncing,
                                   public TLWindowOrderFrontObserving
{
    Q_OBJECT

public:
    // Window restoration: the serialized window state, and a bookmark of the document's file
    // for reopening it at launch.
    static const QString windowStateRestorationKey;
    static const QString documentBookmarkRestorationKey;
    static constexpr int fullScreenDelayMilliseconds = 500;

    explicit TLDocumentWindowController(platform::Window *window = nullptr, QObject *parent = nullptr);
    ~TLDocumentWindowController() override;

    // The document as every shown document answers; nullptr without one.
    DocumentConforming *conformingDocument() const;
    // The document's file; empty without one.
    QString filePath() const;

    bool wantsFullScreen() const { return m_wantsFullScreen; }
    void setWantsFullScreen(bool wants) { m_wantsFullScreen = wants; }
    // The pending delayed full screen; nullptr when none.
    QTimer *fullScreenTimer() const { return m_fullScreenTimer; }
    // The popovers while they show.
    QObject *infoPopover() const { return m_infoPopover; }
    QObject *quickLook() const { return m_quickLook; }

    // Window restoration.
    void encodeRestorableState(QVariantMap &state) const override;
    void restoreState(const QVariantMap &state) override;

    // The popovers' delegate side.
    virtual void infoPopoverWillClose() {}
    virtual void infoPopoverDidClose() {}
    virtual void quickLookWillClose();
    virtual void quickLookDidClose() {}
    // An item of the folder popover was clicked: its "path" opens, unless it is this file.
    virtual void quickLookItemClicked(const QVariantMap &item);

    bool validateMenuItem(platform::MenuItem *item) override;
    void windowDidOrderFront() override;
    virtual void windowWillClose();

    // What the window shows; the base has no properties, selection, filter or state.
    virtual QVariantList documentProperties() const { return {}; }
    bool fullscreen() const;
    virtual bool hasSelection() const { return false; }
    // Whether a file opened from this window replaces its document: always in full screen,
    // otherwise as the preference "OpenInPlace" says (2 yes, 3 no, else while the toolbar shows).
    bool openInPlace() const;
    // The filter of the next and previous file and of the folder popover; none in the base.
    virtual std::optional<TLOpenTypes> openTypes() const { return std::nullopt; }
    // The volume of the document's file, once; none without a file.
    virtual std::optional<TLCountedSet<qint16>> representedVolumes() const;
    virtual bool shouldAddToSnapshot() const;
    virtual bool shouldSaveWithSession() const;
    // The current window state; empty when there is none.
    virtual QVariantMap windowState() const { return {}; }
    // The window state as it may be written outside the document's own file (window
    // restoration, the file's attributes): a controller leaves out what its document keeps
    // secret.
    virtual QVariantMap windowStateKeptOutside() const { return windowState(); }
    // The state of a file opened into this window when none is remembered for it; empty: none.
    virtual QVariantMap windowStateForOpenInPlace() const { return {}; }

    // Commands. The sender's tag picks the destination folder, label or rating.
    virtual void moveFileToFolder(QObject *sender);
    void openNextFile(QObject *sender);
    void openPreviousFile(QObject *sender);
    void openParentFolder(QObject *sender);
    virtual void setFileLabel(QObject *sender);
    virtual void setFileRating(QObject *sender);
    virtual void showInfoPopover(QObject *sender);
    virtual void showQuickLookPopover(QObject *sender);
    void slideshowWithParentFolder(QObject *sender);
    virtual void remoteButtonMenuDown(QObject *sender);
    // The toolbar's three-part control: tag 0 previous file, 1 folder popover, 2 next file.
    void handleNavigationGroup(QObject *sender);

    virtual void applyWindowState(const QVariantMap & /*windowState*/) {}
    // Opens the file in this window (openInPlace()) or in a new one, with the state the recent
    // items remember for it; an open document of the file comes to the front instead.
    void openFileAtPath(const QString &path);
    void noteMetadataChanged();
    // Reads the file's tags and rating again; called when the program comes to the front.
    void syncFileInfo() override;
    // Re-reads the document after it loaded, saved or reverted.
    virtual void syncWithDocument() {}

    // The delayed full screen: once wantsFullScreen() is set, the window goes full screen half a
    // second after it comes to the front, later while the application takes several windows
    // full screen. Two requests before it fires make one timer.
    void takeFullScreenAfterDelay();
    void takeFullScreen();

    // The tag a command's sender carries: of a menu or toolbar item, of the selected segment of
    // a segmented control, or the "tag" property of any other object; 0 without one.
    static int tagOfSender(QObject *sender);

    // Puts the draggable icon of the document's file into the window's menu bar, once, where
    // the program shows its main menu; windowDidLoad() calls it.
    void installFileIcon();

protected:
    void windowDidLoad() override;
    // A new controller joins its document and places its window: cascaded from the front
    // document window on the main menu's screen, and placed again once the state has sized it,
    // as a larger window may no longer fit where the first placement put it.
    void joinDocumentAndPlaceWindow(platform::Document *document, const QVariantMap &windowState);

    // Context menus: an item of the action (and tag); an item holding a new submenu.
    static platform::MenuItem *addContextMenuItem(platform::Menu *menu, const QString &title,
                                                  const QString &action, int tag = 0);
    static platform::Menu *addContextSubmenu(platform::Menu *menu, const QString &title);
    // The file's part of a context menu: the Label and Rating submenus, which the delegates fill
    // as they open, and Show in File Manager; removeFileContextMenuItems() takes it out again
    // for a document without a file.
    static void addFileContextMenuItems(platform::Menu *menu, TLLabelMenuDelegate &labels,
                                        TLRatingMenuDelegate &ratings);
    static void removeFileContextMenuItems(platform::Menu *menu);

    // For windows that show their popovers themselves: the popover now shown (nullptr: none).
    void setInfoPopover(QObject *popover) { m_infoPopover = popover; }
    void setQuickLook(QObject *popover) { m_quickLook = popover; }
    // Beeps; the one way this class complains.
    virtual void beep();
    // Says in the window, briefly, why a command did nothing (the bezel): a beep alone goes
    // unheard on a desktop without a bell.
    virtual void showNote(const QString &text);

private:
    struct Anchor
    {
        QWidget *view = nullptr;
        QRect rect;
    };

    void observeWindow();
    void openAdjacentFile(bool next);
    // Opens the neighbour of path among the folder's files, or tells that there is none.
    void openAdjacentFileAmong(const QList<QVariantMap> &files, const QString &path, bool next, qint64 types);
    // What the user is told when there is no next (previous) file of the open types.
    static QString noAdjacentFileNote(qint64 types, bool next);
    std::optional<Anchor> popoverAnchor(const QString &itemSuffix, QObject *sender) const;
    void bringWindowFront();
    void closeInfoPopover();
    void closeQuickLook();
    void scheduleFullScreenTimer();
    // A label or rating was set: the bezel shows it, the document, the open info popover and
    // the thumbnails of the file follow.
    void showBezelImage(const TLScalableImage &image);
    void fileInfoChanged(const TLFileInfo &info);
    void postThumbnailChanged();

    bool m_wantsFullScreen = false;
    QPointer<QObject> m_infoPopover;
    QPointer<TLDocumentFileIcon> m_fileIcon;
    QPointer<QObject> m_quickLook;
    QPointer<QTimer> m_fullScreenTimer;
};
