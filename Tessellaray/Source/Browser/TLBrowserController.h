#pragma once

#include "Platform/CollectionView/CollectionView.h"
#include "Platform/Geometry/Rect.h"
#include "Platform/Predicates/Predicate.h"
#include "Tessellaray/Source/Browser/TLBrowserMenuValidation.h"
#include "Tessellaray/Source/Browser/TLBrowserThumbnailPipelineHost.h"
#include "Tessellaray/Source/Core/TLDocumentWindowController.h"
#include "Tessellaray/Source/Metadata/TLMetadataProvider.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionViewDelegate.h"

#include <QHash>
#include <QPointer>
#include <QSize>

#include <memory>
#include <optional>

class QLineEdit;
class QProgressBar;
class QTimer;
class TLBrowserDocument;
class TLBrowserHeaderViewController;
class TLBrowserItem;
class TLBrowserItemStatusUpdater;
class TLBrowserThumbnailPipeline;
class TLBrowserThumbnailProvider;
class TLThumbnailCollectionView;
class TLThumbnailViewSettings;

namespace platform {
class ArrayController;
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
                           public TLBrowserThumbnailPipelineHost
{
    Q_OBJECT

public:
    // A size change reloads the cells this long after the last of a burst.
    static constexpr int reloadItemsDelayMilliseconds = 250;
    static constexpr int placardWidth = 150;

    explicit TLBrowserController(QObject *parent = nullptr);
    ~TLBrowserController() override;

    // Makes the window controller of the browser and adds it to the document.
    static TLBrowserController *makeWindowControllerForDocument(TLBrowserDocument *document);
    TLBrowserDocument *browserDocument() const;
    TLBrowserDocument *document() const override { return browserDocument(); }

    // The grid's state.
    bool sortAscending() const { return m_sortAscending; }
    void setSortAscending(bool ascending);
    int sortCriterion() const { return m_sortCriterion; }
    void setSortCriterion(int criterion);
    int savedSortCriterion() const { return m_savedSortCriterion; }
    void setSavedSortCriterion(int criterion) { m_savedSortCriterion = criterion; }
    bool showingSearchResults() const { return m_showingSearchResults; }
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
    QTimer *reloadItemsTimer() const;
    QString savedScrollPoint() const { return m_savedScrollPoint; }
    QByteArray savedSelection() const { return m_savedSelection; }
    platform::Menu *contextMenu() const;

    // What the grid shows and holds.
    QList<TLBrowserItemPtr> arrangedItems() const override;
    QList<TLBrowserItemPtr> items() const override;
    QList<TLBrowserItemPtr> itemsOrderedByIndex() const;
    QList<TLBrowserItemPtr> selectedItems() const;
    QList<TLBrowserItemPtr> visibleItems() const override;
    bool hasSelection() const override;
    bool sorted() const;
    QString itemCountString() const;
    QString itemIdentifier() const;
    int idealThumbSize() const;
    // The search results' predicate; none while the filter, if any, is the search field's.
    std::optional<platform::Predicate> filterPredicate() const override;
    // Leaves the search results, then filters (none: no filter).
    void setFilterPredicate(const std::optional<platform::Predicate> &predicate);
    std::optional<platform::Predicate> keywordFilterPredicate() const;
    bool restoreWindowStates() const override;
    QStringList selectionKeywords() const;
    // 1 when a selected item is an image, 2 when one is a movie, 3 for both.
    int selectionTypes() const;
    bool canSetSelectionFilter() const;
    bool hasPendingThumbnails() const;
    std::optional<TLCountedSet<qint16>> representedVolumes() const override;
    QVariantList selectionProperties() const;
    QVariantList documentProperties() const override { return selectionProperties(); }
    bool shouldAddToSnapshot() const override { return false; }
    TLBrowserMenuFacts menuFacts() const;
    // What the metadata views offer for this window and its selection; new providers on every
    // call.
    TLMetadataProviders browserMetadataProviders() const;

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
    void applyWindowState(const QVariantMap &state) override;
    using TLDocumentWindowController::restoreState;
    void saveState();
    void restoreState();

    // Sorting, searching and filtering.
    void setSorting(QObject *sender);
    void toggleSortOrder(QObject *sender);
    void setStickySortCriterion(int criterion);
    void shuffleItems(QObject *sender);
    void updateSorting();
    void updateSortingPopUp();
    quint32 persistentIndexForArrangedIndex(qint32 arrangedIndex) const;
    void filterWithSearchPredicate(const platform::Predicate &predicate);
    void showSearchResultsPlacard();
    void clearSearchResults(QObject *sender);
    void updateSearchResults() override;
    void showFindPanel(QObject *sender);
    void displaySiblings(QObject *sender);
    // The search field's text became this.
    void searchFieldChanged(const QString &text);

    // Header and toolbar.
    void handleViewGroup(QObject *sender);
    void toolbarWillAddItem(platform::ToolbarItem *item);

    // The items' files on disk (TLBrowserControllerFiles.cpp). Removes the selected items; the
    // files stay.
    void deleteItems(QObject *sender);
    // The selected items' files go to the Trash and the items go, as one undoable action;
    // without a selection the browser file itself goes.
    void moveFileToTrash(QObject *sender);
    void moveItemFilesToTrash(const QList<TLBrowserItemPtr> &items);
    // The undo of moveItemFilesToTrash(): the files come back from where they lie in the
    // Trash to their former paths (one of each per item, empty for an item without a file).
    void restoreItemFiles(const QList<TLBrowserItemPtr> &items, const QStringList &originalPaths,
                          const QStringList &trashedPaths);
    void moveFileToFolder(QObject *sender) override;
    // Moves the selected items' files into the folder; nothing moves when a check fails.
    void moveSelectionToFolder(const QString &folder);
    // Asks for the volumes to search, then looks there for the selected items' files.
    void relinkSelection(QObject *sender);
    void relinkSelectionOnVolumes(const QStringList &volumes);
    // Shows the items whose files have the same contents as another item's file.
    void displayDuplicates(QObject *sender);
    // Marks the items whose files changed, or whose thumbnails are out of date, for new
    // thumbnails, and renews stale bookmarks.
    void updateEligibleItems(QObject *sender);
    // The item's file as found now, relative to the browser file where it moved; null when
    // it cannot be found.
    QString resolvedPathOfItem(const TLBrowserItem &item) const;

Q_SIGNALS:
    // The selection indexes changed.
    void selectionChanged();

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    void setUpWindow();
    void makeToolbar(platform::Window *shown);
    void makeContextMenu();
    void observe();
    void stopObserving();
    void refreshItemCount();
    void arrangedObjectsChanged();
    void filterPredicateChanged();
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
    void setSearchFieldText(const QString &text);
    void commandNotAvailable(QObject *sender);

    // The thumbnail pipeline and the item status checks.
    void installThumbnailTaskTimer();
    void endThumbnailTasks();
    void itemStatusNeedsUpdate();

    bool m_sortAscending = true;
    bool m_showingSearchResults = false;
    int m_displayMode = 0;
    int m_sortCriterion = -1;
    int m_savedSortCriterion = 0;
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
    QPointer<QTimer> m_reloadItemsTimer;
    std::shared_ptr<TLThumbnailViewSettings> m_viewSettings;
    QPointer<QProgressBar> m_progressIndicator;
    std::unique_ptr<TLBrowserThumbnailPipeline> m_pipeline;
    std::unique_ptr<TLBrowserItemStatusUpdater> m_statusUpdater;
    QHash<const TLBrowserItem *, std::shared_ptr<TLBrowserThumbnailProvider>> m_providers;
};
