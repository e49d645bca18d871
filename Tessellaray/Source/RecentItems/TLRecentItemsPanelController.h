#pragma once

#include "Platform/CollectionView/CollectionView.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Predicates/ArrayController.h"
#include "Platform/Predicates/Predicate.h"
#include "Platform/Predicates/SortDescriptor.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionViewDelegate.h"

#include <QComboBox>
#include <QLineEdit>
#include <QList>
#include <QMenu>
#include <QToolButton>
#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>
#include <optional>

class TLRecentItem;

namespace platform {
class OperationQueue;
}
class TLThumbnailViewSettings;

// The modal Recent Items panel: the whole history as a grid of thumbnails or of names, to
// filter by kind, search, sort, delete, reveal and open. Deleting only marks items while the
// panel is up: the store loses them when the panel closes with OK, which then opens what is
// selected; Cancel changes nothing. The kind filter and the search carry over to the next
// panel of the same run; the display mode, size and sorting are kept in the preferences.
//
// Main thread only.
class TLRecentItemsPanelController : public platform::WindowController,
                                     public TLThumbnailCollectionViewDelegate,
                                     public platform::CollectionViewDataSource
{
    Q_OBJECT

public:
    enum EndCode { Cancelled = 0, Confirmed = 1 };

    static std::unique_ptr<TLRecentItemsPanelController> recentItemsPanelController();

    TLRecentItemsPanelController();
    ~TLRecentItemsPanelController() override;

    // Shows the panel and returns when it is closed, after the closing work.
    void run();
    // What run() does before and after the modal loop.
    void beginRun();
    void endRun(int code);
    // End the modal run with OK (1) or Cancel (0).
    void ok();
    void cancel();

    // 1 thumbnails, any other value file names.
    int displayMode() const { return m_displayMode; }
    void setDisplayMode(int mode);
    QString itemIdentifier() const;
    // 2 images, 3 movies and sounds, any other value every kind.
    int filterTypes() const { return m_filterTypes; }
    void setFilterTypes(int types);
    std::optional<platform::Predicate> matchPredicate() const { return m_matchPredicate; }
    void setMatchPredicate(const std::optional<platform::Predicate> &predicate);
    std::optional<platform::Predicate> searchPredicate() const { return m_searchPredicate; }
    void setSearchPredicate(const std::optional<platform::Predicate> &predicate);
    // The kind filter, the match and the search joined; none when nothing filters.
    std::optional<platform::Predicate> filterPredicate() const;

    int sortCriterion() const { return m_sortCriterion; }
    void setSortCriterion(int criterion);
    bool sortAscending() const { return m_sortAscending; }
    void setSortAscending(bool ascending);
    void toggleSortOrder();
    QList<platform::SortDescriptor> sortDescriptors() const;
    static QList<platform::SortDescriptor> sortDescriptorsForCriterion(int criterion, bool ascending);

    // "3 items", "2 of 5 items selected".
    QString itemCountString() const;

    int thumbSize() const { return m_thumbSize; }
    void setThumbSize(int size);
    static QSize itemSizeForThumbSize(int size) { return {size + 20, size + 20}; }
    void makeBigger();
    void makeSmaller();
    // The slider's value, snapped to a multiple of 64 within 6 points of it. Entering a snap
    // zone gives one alignment tick (through the feedback hook).
    void thumbSizeSliderChangedValue(int value);
    static void setAlignmentFeedback(std::function<void()> feedback);

    // Shows only movies whose saved selection lasts more than 0 and at most 10 seconds.
    void displayTightLoopItems();

    platform::ArrayController &itemController() { return m_itemController; }
    QList<std::shared_ptr<TLRecentItem>> arrangedItems() const;
    QList<std::shared_ptr<TLRecentItem>> selectedItems() const;
    QList<std::shared_ptr<TLRecentItem>> markedForDeletion() const { return m_markedForDeletion; }
    std::shared_ptr<TLRecentItem> itemWithID(quint32 ID) const;

    void selectAll();
    void selectNone();
    // Marks the selected items and takes them out of the working list.
    void deleteSelection();
    void openSelection();
    void revealFileInFinder();
    // Asks which volumes to search for the selected items' files, then relinks them there.
    void relinkSelection();
    // Items found on the volumes point at their new place; the store saves them when idle.
    void relinkSelectionOnVolumes(const QStringList &volumes);
    void reloadItems(const std::optional<QList<std::shared_ptr<TLRecentItem>>> &items);

    // Checks in the background whether the items' files are there: the items on screen first,
    // then the rest in batches of 100. Runs as the panel opens and at each mount or unmount.
    void itemStatusNeedsUpdate();
    void itemStatusOperationDidEnd(const QVariantMap &userInfo);
    platform::OperationQueue &queue() { return *m_queue; }
    static const QString itemStatusNotificationName; // "TLRecentItemStatusOperationDidEnd"

    TLThumbnailCollectionView *thumbnailView() const { return m_thumbnailView; }

    // The grid's data source and delegate.
    quint64 numberOfItems(platform::CollectionView &view) override;
    platform::CollectionViewItem *itemForIndex(platform::CollectionView &view, quint64 index) override;
    bool handleDoubleClick(QMouseEvent *) override;
    bool handleReturnOrEnterKey(QKeyEvent *) override;
    bool handleDeleteKey(TLThumbnailCollectionView *) override;
    // Delete, Relink and Reveal (the last only for one item); none without a selection.
    QMenu *menu() override;
    void didSelectItems(TLThumbnailCollectionView *, const platform::IndexSet &) override;
    void didDeselectItems(TLThumbnailCollectionView *, const platform::IndexSet &) override;

    // Forgets what carries over from one panel to the next in this run.
    static void resetCarriedState();

Q_SIGNALS:
    void itemCountStringChanged();

private:
    void buildWindow();
    void applyFilterPredicate();
    void applySortDescriptors();
    void applyCurrentTheme();
    void selectionToGrid();
    void updateCountLabel();

    platform::ArrayController m_itemController;
    QList<std::shared_ptr<TLRecentItem>> m_markedForDeletion;
    std::unique_ptr<platform::OperationQueue> m_queue;
    std::shared_ptr<TLThumbnailViewSettings> m_viewSettings;
    std::optional<platform::Predicate> m_matchPredicate;
    std::optional<platform::Predicate> m_searchPredicate;
    int m_displayMode = 1;
    int m_filterTypes = 0;
    int m_sortCriterion = 6;
    bool m_sortAscending = false;
    int m_thumbSize = 128;
    bool m_encrypted = false;
    bool m_syncingSelection = false;

    QPointer<TLThumbnailCollectionView> m_thumbnailView;
    QPointer<QLineEdit> m_searchField;
    QPointer<QComboBox> m_kindPopUp;
    QPointer<QComboBox> m_sortingPopUp;
    QPointer<QToolButton> m_sortOrderButton;
    QPointer<QObject> m_countLabel;
    std::unique_ptr<QMenu> m_contextMenu;
};
