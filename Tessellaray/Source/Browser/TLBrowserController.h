#pragma once

#include "Platform/CollectionView/CollectionView.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Predicates/Predicate.h"
#include "Tessellaray/Source/Browser/TLBrowserMenuValidation.h"
#include "Tessellaray/Source/Browser/TLBrowserSelectionHost.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Image/TLSelectionFiltering.h"
#include "Tessellaray/Source/Metadata/TLMetadataSource.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionViewDelegate.h"

#include <QPointer>

#include <memory>
#include <optional>

class QLineEdit;
class TLBrowserDocument;
class TLBrowserFiles;
class TLBrowserHeaderViewController;
class TLBrowserItem;
class TLBrowserItemStatusUpdater;
class TLBrowserOrganiser;
class TLBrowserThumbnailPipeline;
class TLImageFilter;
class TLKeywordsMenuDelegate;
class TLThumbnailCollectionView;

// The components of the window.
class TLBrowserArrangement;
class TLBrowserContactSheet;
class TLBrowserContextMenu;
class TLBrowserDisplay;
class TLBrowserDragAndDrop;
class TLBrowserWindowStateKeeper;

namespace platform {
class ArrayController;
class IndexSet;
class Menu;
class Toolbar;
}

using TLBrowserItemPtr = std::shared_ptr<TLBrowserItem>;

// Posted with the browser window controller as sender whenever its selection changes.
inline const QString TLBrowserSelectionChanged = QStringLiteral("TLBrowserSelectionChanged");

// The window of a browser document: its items in a thumbnail grid, filtered by the search field
// or by search results and ordered by a sort criterion, with a header strip above the grid
// (item count, lock, sort pop-up and order) and a toolbar. The parts that keep state of their
// own are components it owns and wires to the window, the menus and the toolbar: the
// arrangement (order, search, filter, selection), the display (mode, size, theme, cells), the
// state keeper (the window's state and the browser file's attributes), drag and drop, the
// contact sheets, the organiser and the files component. It enables and checks the browser
// commands and answers the window's own questions.
//
// Main thread only.
class TLBrowserController : public TLDocumentWindowController,
                           public TLThumbnailCollectionViewDelegate,
                           public TLFullScreenObserving,
                           public TLBrowserSelectionHost,
                           public TLSelectionFiltering,
                           public TLMetadataSource
{
    Q_OBJECT

public:
    explicit TLBrowserController(QObject *parent = nullptr);
    ~TLBrowserController() override;

    // Makes the window controller of the browser and adds it to the document.
    static TLBrowserController *makeWindowControllerForDocument(TLBrowserDocument *document);
    TLBrowserDocument *browserDocument() const;
    TLBrowserDocument *document() const override { return browserDocument(); }

    // The grid's display mode, thumbnail size, theme and refresh.
    TLBrowserDisplay *display() const { return m_display.get(); }
    int thumbnailsProcessed() const;
    int thumbnailsToProcess() const;
    TLBrowserThumbnailPipeline *thumbnailPipeline() const { return m_pipeline.get(); }
    TLBrowserItemStatusUpdater *itemStatusUpdater() const { return m_statusUpdater.get(); }

    platform::ArrayController *itemController() const;
    TLThumbnailCollectionView *thumbnailView() const;
    TLBrowserHeaderViewController *headerController() const;
    QLineEdit *searchField() const;
    platform::Toolbar *toolbar() const;
    platform::Menu *contextMenu() const;

    // What the grid shows and holds.
    QList<TLBrowserItemPtr> arrangedItems() const override;
    QList<TLBrowserItemPtr> items() const override;
    QList<TLBrowserItemPtr> itemsOrderedByIndex() const;
    QList<TLBrowserItemPtr> selectedItems() const override;
    QList<TLBrowserItemPtr> visibleItems() const override;
    bool hasSelection() const override;
    QString itemCountString() const;
    std::optional<platform::Predicate> filterPredicate() const override;
    bool restoreWindowStates() const override;
    bool canSetSelectionFilter() const override;
    bool hasPendingThumbnails() const;
    std::optional<TLCountedSet<qint16>> representedVolumes() const override;
    QVariantList documentProperties() const override;
    TLBrowserMenuFacts menuFacts() const;
    // What the metadata views offer for this window and its selection; new providers on every
    // call. The info popover is the only consumer, and needs no introduction.
    TLMetadataProviders metadataProviders() const override;
    void becomeMetadataSource(TLMetadataConsumer *) override {}
    void resignMetadataSource(TLMetadataConsumer *) override {}

    // Grid delegate.
    bool handleDoubleClick(QMouseEvent *event) override;
    bool handleReturnOrEnterKey(QKeyEvent *event) override;
    bool handleDeleteKey(TLThumbnailCollectionView *view) override;
    QMenu *menu() override;
    void didSelectItems(TLThumbnailCollectionView *view, const platform::IndexSet &indexes) override;
    void didDeselectItems(TLThumbnailCollectionView *view, const platform::IndexSet &indexes) override;

    // Window controller.
    void setDocument(platform::Document *document) override;
    void syncWithDocument() override;
    bool validateMenuItem(platform::MenuItem *item) override;
    void windowDidOrderFront() override;
    void windowWillClose() override;

    // Full screen.
    void windowWillEnterFullScreen() override;
    void windowDidEnterFullScreen() override;
    void windowWillExitFullScreen() override;
    void windowDidExitFullScreen() override { windowDidEnterFullScreen(); }
    void windowDidFailToEnterFullScreen() override { windowDidEnterFullScreen(); }
    void windowDidFailToExitFullScreen() override { windowDidEnterFullScreen(); }

    // Reloads the cells of the items on screen (all with none) and shows the selection again.
    void reloadItems(const std::optional<QList<TLBrowserItemPtr>> &items);
    void reloadItems(const QList<TLBrowserItemPtr> &items) override { reloadItems(std::optional(items)); }
    void showThumbnailProgress(double fraction) override;
    void hideThumbnailProgress() override;

    // Window state and the browser file's attributes.
    TLBrowserWindowStateKeeper *stateKeeper() const { return m_stateKeeper.get(); }
    QVariantMap windowState() const override;
    QVariantMap windowStateKeptOutside() const override;
    void applyWindowState(const QVariantMap &state) override;

    // Sorting, searching and filtering: the grid's arrangement, wired to the header, the
    // search field and the placard of search results (TLBrowserControllerSorting.cpp).
    TLBrowserArrangement *arrangement() const { return m_arrangement.get(); }
    void updateSearchResults() override;
    void toggleSortOrder(QObject *sender);
    void shuffleItems(QObject *sender);

    // The contact sheets of the arranged items.
    TLBrowserContactSheet *contactSheet() const { return m_contactSheet.get(); }
    // Runs the contact-sheet sheet when there is something to put on it.
    void createContactSheet(QObject *sender);

    // The View menu's and the toolbar's display modes (TLBrowserControllerToolbar.cpp).
    void handleViewGroup(QObject *sender);

    // The files behind the items: the files component holds them; the controller wires its
    // commands and the grid (TLBrowserControllerFiles.cpp).
    TLBrowserFiles *files() const { return m_files; }
    // The selected items' files go to the Trash; without a selection the browser file itself.
    void moveFileToTrash(QObject *sender);
    void moveFileToFolder(QObject *sender) override;
    // Asks for the volumes to search, then looks there for the selected items' files.
    void relinkSelection(QObject *sender);
    void reloadAllItems() override { reloadItems(std::nullopt); }
    // Labels, ratings, keywords, notes and window states of the selection: the organiser holds
    // them; the controller wires its commands (TLBrowserControllerOrganising.cpp).
    TLBrowserOrganiser *organiser() const { return m_organiser; }
    // The components refuse their commands with the window's own sound.
    void beep() override { TLDocumentWindowController::beep(); }
    // The controller of the main window when that is a browser window; else none.
    static TLBrowserController *mainBrowserController();
    // The label or rating of the sender's tag for the selected items.
    void setFileLabel(QObject *sender) override;
    void setFileRating(QObject *sender) override;
    void setSelectionFilter(const std::shared_ptr<TLImageFilter> &filter) override;
    // Opens the notes sheet with the notes all selected items share (none when they differ).
    void setSelectionNotes(QObject *sender);
    // Fills the keywords submenus of the context menu and the toolbar.
    TLKeywordsMenuDelegate *keywordsMenuDelegate();
    // Opening the selection and other commands (TLBrowserControllerCommands.cpp).
    // The viewer index that stands for this program.
    static constexpr qint32 thisApplication = -1;
    void openSelection(QObject *sender);
    // The sender's tag is the index of an external viewer.
    void openWithApplication(QObject *sender);
    // Opens the selected items' files here (thisApplication) or in an external viewer; items
    // whose files cannot be found are named first and may stop the whole opening.
    void openSelectionWithViewer(qint32 viewer);
    void revealFileInFinder(QObject *sender);
    void addFiles(QObject *sender);
    void selectAll(QObject *sender);
    void selectNone(QObject *sender);
    void startSlideshow(QObject *sender);
    void togglePasswordProtection(QObject *sender);

    // Drag and drop in the grid, and the insertion of new items.
    TLBrowserDragAndDrop *dragAndDrop() const { return m_dragAndDrop.get(); }

Q_SIGNALS:
    // The selection indexes changed.
    void selectionChanged();

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    // The components of the window: first, so that they outlive whatever reaches them.
    std::unique_ptr<TLBrowserArrangement> m_arrangement;
    std::unique_ptr<TLBrowserDisplay> m_display;
    std::unique_ptr<TLBrowserContactSheet> m_contactSheet;
    std::unique_ptr<TLBrowserWindowStateKeeper> m_stateKeeper;
    std::unique_ptr<TLBrowserDragAndDrop> m_dragAndDrop;

    void setUpWindow();
    void makeToolbar(platform::Window *shown);
    void observe();
    void stopObserving();
    void refreshItemCount();
    void arrangedObjectsChanged();
    void filterPredicateChanged();
    void wireArrangement();
    void selectionIndexesChanged();
    void sortDescriptorsChanged();
    void didPerformUndoAction();
    void syncContentWithDocument();
    // An informational alert as a sheet on the window.
    void showSummary(const QString &message, const QString &information);
    void applyDefaults();

    // The organiser, the files component and the commands that reach them.
    void addOrganisingActions();
    void addFilesActions();
    TLBrowserFiles *m_files = nullptr;
    TLBrowserOrganiser *m_organiser = nullptr;
    QPointer<TLKeywordsMenuDelegate> m_keywordsMenuDelegate;

    // The thumbnail pipeline and the item status checks.
    void installThumbnailTaskTimer();
    void endThumbnailTasks();
    void itemStatusNeedsUpdate();

    bool m_closed = false;

    QPointer<platform::ArrayController> m_itemController;
    QPointer<TLThumbnailCollectionView> m_thumbnailView;
    QPointer<TLBrowserHeaderViewController> m_headerController;
    QPointer<QLineEdit> m_searchField;
    QPointer<platform::Toolbar> m_toolbar;
    std::unique_ptr<TLBrowserContextMenu> m_contextMenu;
    std::unique_ptr<TLBrowserThumbnailPipeline> m_pipeline;
    std::unique_ptr<TLBrowserItemStatusUpdater> m_statusUpdater;
};
