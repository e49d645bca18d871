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

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QSize>

#include <memory>
#include <optional>

class QLineEdit;
class QMimeData;
class QProgressBar;
class TLBrowserDocument;
class TLBrowserFiles;
class TLBrowserHeaderViewController;
class TLBrowserItem;
class TLBrowserItemStatusUpdater;
class TLBrowserOrganiser;
class TLBrowserThumbnailPipeline;
class TLBrowserThumbnailProvider;
class TLImageFilter;
class TLKeywordsMenuDelegate;
class TLThumbnailCollectionView;
class TLThumbnailViewSettings;
struct TLPageFonts;

// The components of the window.
class TLBrowserArrangement;

namespace platform {
class ArrayController;
class DeadlineTimer;
class IndexSet;
class Menu;
class Toolbar;
class ToolbarItem;
}

using TLBrowserItemPtr = std::shared_ptr<TLBrowserItem>;

// Posted with the browser window controller as sender whenever its selection changes.
inline const QString TLBrowserSelectionChanged = QStringLiteral("TLBrowserSelectionChanged");

// The window of a browser document: its items in a thumbnail grid, filtered by the search field
// or by search results and ordered by a sort criterion, with a header strip above the grid
// (item count, lock, sort pop-up and order) and a toolbar. It keeps the selection, sort order,
// filter, display mode and thumbnail size of the grid, enables and checks the browser commands,
// sizes the window to its content, and remembers its state in the browser file's attributes.
//
// Display modes: 2 file names under the pictures, 3 details beside them, others pictures only.
// Sort criteria: see TLBrowserSorting.
//
// Main thread only.
class TLBrowserController : public TLDocumentWindowController,
                           public platform::CollectionViewDataSource,
                           public TLThumbnailCollectionViewDelegate,
                           public TLFullScreenObserving,
                           public TLBrowserSelectionHost,
                           public TLSelectionFiltering,
                           public TLMetadataSource
{
    Q_OBJECT

public:
    // A size change reloads the cells this long after the last of a burst.
    static constexpr int reloadItemsDelayMilliseconds = 250;

    explicit TLBrowserController(QObject *parent = nullptr);
    ~TLBrowserController() override;

    // Makes the window controller of the browser and adds it to the document.
    static TLBrowserController *makeWindowControllerForDocument(TLBrowserDocument *document);
    TLBrowserDocument *browserDocument() const;
    TLBrowserDocument *document() const override { return browserDocument(); }

    // The grid's state.
    int displayMode() const { return m_displayMode; }
    // Item sizes depend on the mode: the size is applied again and every cell reloads.
    void setDisplayMode(int mode);
    int thumbSize() const { return m_thumbSize; }
    // 0 gives the ideal size. The cells reload once, a moment after the last of a burst.
    void setThumbSize(int size);
    int thumbnailsProcessed() const;
    int thumbnailsToProcess() const;
    TLBrowserThumbnailPipeline *thumbnailPipeline() const { return m_pipeline.get(); }
    TLBrowserItemStatusUpdater *itemStatusUpdater() const { return m_statusUpdater.get(); }
    QProgressBar *progressIndicator() const;

    platform::ArrayController *itemController() const;
    TLThumbnailCollectionView *thumbnailView() const;
    TLBrowserHeaderViewController *headerController() const;
    QLineEdit *searchField() const;
    QWidget *searchResultsPlacard() const;
    platform::Toolbar *toolbar() const;
    std::shared_ptr<TLThumbnailViewSettings> viewSettings() const { return m_viewSettings; }
    // The one pending reload after size changes; active while it waits.
    platform::DeadlineTimer *reloadItemsTimer() const;
    QString savedScrollPoint() const { return m_savedScrollPoint; }
    QByteArray savedSelection() const { return m_savedSelection; }
    platform::Menu *contextMenu() const;

    // What the grid shows and holds.
    QList<TLBrowserItemPtr> arrangedItems() const override;
    QList<TLBrowserItemPtr> items() const override;
    QList<TLBrowserItemPtr> itemsOrderedByIndex() const;
    QList<TLBrowserItemPtr> selectedItems() const override;
    QList<TLBrowserItemPtr> visibleItems() const override;
    bool hasSelection() const override;
    QString itemCountString() const;
    QString itemIdentifier() const;
    int idealThumbSize() const;
    std::optional<platform::Predicate> filterPredicate() const override;
    bool restoreWindowStates() const override;
    // 1 when a selected item is an image, 2 when one is a movie, 3 for both.
    int selectionTypes() const;
    bool canSetSelectionFilter() const override;
    bool hasPendingThumbnails() const;
    std::optional<TLCountedSet<qint16>> representedVolumes() const override;
    QVariantList selectionProperties() const;
    QVariantList documentProperties() const override { return selectionProperties(); }
    TLBrowserMenuFacts menuFacts() const;
    // What the metadata views offer for this window and its selection; new providers on every
    // call. The info popover is the only consumer, and needs no introduction.
    TLMetadataProviders metadataProviders() const override;
    void becomeMetadataSource(TLMetadataConsumer *) override {}
    void resignMetadataSource(TLMetadataConsumer *) override {}

    // Grid data source and delegate.
    quint64 numberOfItems(platform::CollectionView &view) override;
    platform::CollectionViewItem *itemForIndex(platform::CollectionView &view, quint64 index) override;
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
    void windowDidEndLiveResize();
    platform::Rect windowWillUseStandardFrame() const;

    // Full screen.
    void windowWillEnterFullScreen() override;
    void windowDidEnterFullScreen() override;
    void windowWillExitFullScreen() override;
    void windowDidExitFullScreen() override;
    void windowDidFailToEnterFullScreen() override;
    void windowDidFailToExitFullScreen() override;

    // Display settings and refresh.
    QSize itemSizeForThumbSize(int thumbSize) const;
    void makeBigger(QObject *sender);
    void makeSmaller(QObject *sender);
    void thumbSizeSliderChangedValue(int value);
    // The size the slider last snapped to, -1 when its last position snapped to none; one for
    // every browser window.
    static int sliderSnapState();
    static void setSliderSnapState(int state);
    void applyDefaults();
    void applyCurrentTheme();
    void toggleRestoreWindowStates(QObject *sender);
    void sizeWindowToContent();
    // Reloads the cells of the items on screen (all with none) and shows the selection again.
    void reloadItems(const std::optional<QList<TLBrowserItemPtr>> &items);
    void reloadItems(const QList<TLBrowserItemPtr> &items) override { reloadItems(std::optional(items)); }
    void showThumbnailProgress(double fraction) override;
    void hideThumbnailProgress() override;
    QStringList volumes() const;

    // Window state and the browser file's attributes.
    QVariantMap windowState() const override;
    // A protected browser's search text and filter are words of its items: they stay out.
    QVariantMap windowStateKeptOutside() const override;
    void applyWindowState(const QVariantMap &state) override;
    using TLDocumentWindowController::restoreState;
    void saveState();
    void restoreState();

    // Sorting, searching and filtering: the grid's arrangement, wired to the header, the
    // search field and the placard of search results (TLBrowserControllerSorting.cpp).
    TLBrowserArrangement *arrangement() const { return m_arrangement.get(); }
    int sortCriterion() const;
    void setSortCriterion(int criterion);
    void setSavedSortCriterion(int criterion);
    bool sorted() const;
    bool showingSearchResults() const;
    quint32 persistentIndexForArrangedIndex(qint32 arrangedIndex) const;
    void filterWithSearchPredicate(const platform::Predicate &predicate);
    void updateSearchResults() override;
    void toggleSortOrder(QObject *sender);
    void shuffleItems(QObject *sender);
    void clearSearchResults(QObject *sender);

    // Contact sheets (TLBrowserControllerContactSheet.cpp): the arranged items cut into pages
    // of a grid, each rendered as a JPEG or PNG image. The options are those the contact-sheet
    // sheet keeps ("thumbnailCountAcross", "thumbnailCountDown", "thumbnailSize",
    // "showBrowserInfo", "showItemNames", "showDropShadows", "backgroundColor", "textColor",
    // "exportFileType", "exportQuality") and, for writing, "tags" and "path-0", "path-1", ...
    static TLPageFonts contactSheetHeaderFonts();
    int contactSheetPageCountWithOptions(const QVariantMap &options) const;
    // Pages count from 0; a page past the last has no items.
    platform::IndexSet contactSheetIndexesForPage(int page, const QVariantMap &options) const;
    // In pixels; never narrower than two cells.
    platform::Size contactSheetSizeWithItemCount(int count, const QVariantMap &options) const;
    // pageNumber counts from 1; both numbers go into the header.
    QByteArray contactSheetWithIndexes(const platform::IndexSet &indexes, int pageNumber, int pageCount,
                                       const QVariantMap &options) const;
    // Writes every page that has a path, one at a time; stops at the first page that cannot be
    // written, says which in the log panel and answers false. The pages before it stay.
    bool createContactSheetWithOptions(const QVariantMap &options) const;
    // Runs the contact-sheet sheet when there is something to put on it.
    void createContactSheet(QObject *sender);

    // Header and toolbar.
    void handleViewGroup(QObject *sender);
    void toolbarWillAddItem(platform::ToolbarItem *item);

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
    // The item's file, found without asking the person; empty when it cannot be found.
    QString fileForItem(const TLBrowserItem &item) const;

    // Drag and drop in the grid, and insertion (TLBrowserControllerDragging.cpp). Positions are
    // arranged positions (what the grid shows); -1 or a position past the end is the end.
    enum class DropOperation { None, Copy, Move };
    // The arranged positions of a drag that started in this grid; none while there is none.
    std::optional<QList<qint32>> indexesOfItemsBeingDragged() const { return m_indexesOfItemsBeingDragged; }
    void draggingSessionWillBegin(const QList<qint32> &arrangedIndexes);
    void draggingSessionEnded();
    // What a drop of the data from the source (the drag's source object, null from other
    // programs) would do; a sorted grid takes every drop at the end of the browser's order
    // (the proposed position becomes 0).
    DropOperation validateDrop(const QMimeData *data, QObject *source, qint32 *proposedIndex) const;
    bool acceptDrop(const QMimeData *data, QObject *source, qint32 arrangedIndex);
    // Puts the dragged items side by side, in their old order, before the target; false when
    // nothing can move (a sorted grid, no such items).
    bool moveItemsToArrangedIndex(const QList<qint32> &dragged, qint32 target);
    void insertFileItems(const QList<QVariantMap> &files, qint32 arrangedIndex);
    // Folders go to the browse-folders panel with the accepted files; otherwise the accepted
    // files (pictures and movies) are added.
    void insertFilesAtPaths(const QStringList &paths, qint32 arrangedIndex);
    // Adds the document of one of the program's windows with its window state and thumbnail.
    void insertItemForDocumentWindow(platform::Window *window, qint32 arrangedIndex);
    // Copies the source's items at its arranged positions (positions it does not have are
    // left out); keywords stay behind.
    void insertItemsAtArrangedIndexes(const QList<qint32> &indexes, TLBrowserController *source,
                                      qint32 arrangedIndex);

Q_SIGNALS:
    // The selection indexes changed.
    void selectionChanged();

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    // The components of the window: first, so that they outlive whatever reaches them.
    std::unique_ptr<TLBrowserArrangement> m_arrangement;

    void setUpWindow();
    void makeToolbar(platform::Window *shown);
    void makeContextMenu();
    void observe();
    void stopObserving();
    void refreshItemCount();
    void arrangedObjectsChanged();
    void filterPredicateChanged();
    void wireArrangement();
    void showSortingInHeader();
    void showSearchResultsPlacard(bool shown);
    void selectionIndexesChanged();
    void sortDescriptorsChanged();
    void didPerformUndoAction();
    void syncContentWithDocument();
    // An informational alert as a sheet on the window.
    void showSummary(const QString &message, const QString &information);
    void reloadItemsAfterDelay();
    void setItemSize();
    platform::Rect availableContentRect() const;
    TLBrowserThumbnailProvider *providerForItem(const TLBrowserItemPtr &item);
    void forgetProvidersOfRemovedItems();
    void commandNotAvailable(QObject *sender);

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

    // Drag and drop.
    void installDragAndDrop();
    // Opens count places at the position of the browser's own order.
    void makeRoomInOrder(qint32 position, qint32 count);
    void itemsWereInserted();
    std::optional<QList<qint32>> m_indexesOfItemsBeingDragged;
    QPointer<QObject> m_dragAndDrop;

    int m_displayMode = 0;
    int m_thumbSize = 0;
    platform::Size m_savedFSSize;
    platform::Point m_savedFSTopLeft;
    QString m_savedScrollPoint;
    QByteArray m_savedSelection;
    bool m_closed = false;

    QPointer<platform::ArrayController> m_itemController;
    QPointer<TLThumbnailCollectionView> m_thumbnailView;
    QPointer<TLBrowserHeaderViewController> m_headerController;
    QPointer<QLineEdit> m_searchField;
    QPointer<QWidget> m_searchResultsPlacard;
    QPointer<platform::Toolbar> m_toolbar;
    QPointer<platform::Menu> m_contextMenu;
    std::unique_ptr<platform::Menu> m_shownContextMenu;
    platform::DeadlineTimer *m_reloadItemsTimer = nullptr;
    std::shared_ptr<TLThumbnailViewSettings> m_viewSettings;
    QPointer<QProgressBar> m_progressIndicator;
    std::unique_ptr<TLBrowserThumbnailPipeline> m_pipeline;
    std::unique_ptr<TLBrowserItemStatusUpdater> m_statusUpdater;
    QHash<const TLBrowserItem *, std::shared_ptr<TLBrowserThumbnailProvider>> m_providers;
};
