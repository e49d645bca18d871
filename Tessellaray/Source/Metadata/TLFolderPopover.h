#pragma once

#include "Platform/CollectionView/CollectionView.h"
#include "Platform/CollectionView/Popover.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionViewDelegate.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTimer;
class QToolButton;
class TLDocumentWindowController;
class TLFolderPopoverDelegate;
class TLFolderPopoverItem;
class TLOpenTypes;
class TLThumbnailClientController;
class TLThumbnailCollectionView;

// The popover of thumbnails beside a document window: the other files of the document's folder
// (or the items a slideshow hands in), the document's own file selected. Choosing a thumbnail
// (a click, Return or Enter) tells the delegate which file it was; the popover stays open.
//
// While it shows, a 0.1-second timer asks the thumbnail services for missing thumbnails, the
// visible items first, at most 3 from the parallel service and 1 from the serialized one per
// tick, and each reply redraws only its own cells. Files open as documents show the document's
// thumbnail instead, and sounds their icon.
//
// Preferences: "QuickLookThumbnailSize" and "ThumbnailQuality" for the requests,
// "QuickLookSorting" (6 by modification date, else by name).
//
// Main thread only.
class TLFolderPopover : public QObject,
                        public platform::CollectionViewDataSource,
                        public TLThumbnailCollectionViewDelegate
{
    Q_OBJECT

public:
    static constexpr int sortByDate = 6;
    static constexpr int sortByName = 0;

    // Shows the thumbnails of the folder's files that pass the filter (every file without
    // one) beside the anchor view, once the folder has been walked (the walk runs on a worker;
    // a popover closed or an anchor gone before then never shows). Null when there is no anchor.
    static TLFolderPopover *quickLookFolder(const QString &folder, const std::optional<TLOpenTypes> &types,
                                            const QString &referenceFile, QWidget *parentView,
                                            TLFolderPopoverDelegate *delegate);
    // The same for a list of item records (mutable: each needs "path"), with the menu of the
    // action button.
    static TLFolderPopover *quickLookItems(const QVariantList &items, const QString &referenceFile, QMenu *actionMenu,
                                           QWidget *parentView, TLFolderPopoverDelegate *delegate);

    // Empty until a folder or items are loaded.
    explicit TLFolderPopover(const QString &referenceFile, QObject *parent = nullptr);
    ~TLFolderPopover() override;

    // The popover of the folder's files below the anchor view, for a document window: the
    // controller hears of clicks and closing. nullptr when it cannot show.
    static TLFolderPopover *showForController(const QString &folder, const std::optional<TLOpenTypes> &types,
                                              const QString &referenceFile, QWidget *anchor,
                                              TLDocumentWindowController *controller);

    // One item per file of the folder that passes the filter (images and movies without one),
    // in name order. Files open as documents share the document's thumbnail. The items come
    // once the folder has been walked on a worker, and then `loaded` runs; nothing comes once
    // the popover has gone.
    void loadFolder(const QString &folder, const std::optional<TLOpenTypes> &types,
                    std::function<void()> loaded = {});
    // One item per record, each wanting a thumbnail.
    void loadItems(const QVariantList &items);

    TLFolderPopoverDelegate *delegate() const { return m_delegate; }
    void setDelegate(TLFolderPopoverDelegate *delegate) { m_delegate = delegate; }
    // A delegate the popover keeps for as long as it lives.
    void adoptDelegate(std::unique_ptr<TLFolderPopoverDelegate> delegate);
    QMenu *actionMenu() const { return m_actionMenu; }
    void setActionMenu(QMenu *menu) { m_actionMenu = menu; }
    // The services to ask; the shared clients unless a test sets others before showing.
    void setThumbnailClients(TLThumbnailClientController *parallel, TLThumbnailClientController *serialized);

    // Opens beside `anchorRect` of the anchor (Qt coordinates of the anchor; an empty
    // rectangle is the whole anchor).
    void showRelativeToRect(const QRect &anchorRect, QWidget *anchor);
    // Null once closed.
    platform::Popover *popover() const { return m_popover; }
    TLThumbnailCollectionView *thumbnailView() const { return m_thumbnailView; }
    QString referenceFile() const { return m_referenceFile; }
    // 0 while not registered with the thumbnail services.
    quint32 thumbnailConsumerToken() const { return m_token; }
    bool isThumbnailTimerRunning() const;

    // The items in their current order.
    const QList<TLFolderPopoverItem *> &arrangedItems() const { return m_arranged; }
    QList<TLFolderPopoverItem *> visibleItems() const;
    std::optional<qint64> indexOfItemWithPath(const QString &path) const;
    TLFolderPopoverItem *itemWithID(quint32 identifier) const;
    std::optional<qint64> selectionIndex() const;

    // Tells the delegate of the selected item; nothing without a selection.
    void openSelection();
    // A popover still waiting for its folder goes without showing.
    void closeWithAnimation(bool animate);

    // 6 by modification date, anything else by file name.
    void sortBy(int sorting);
    // The sorting menu's choice, remembered; only in popovers without an action menu.
    void setSorting(int sorting);
    void revealSelectedItem();
    // Redraws the cells of those items (every cell with none) and shows the selection again.
    void reloadItems(const std::optional<QList<TLFolderPopoverItem *>> &items);

    // The thumbnail side that lets three rows fit the height: 352, 320, ... down to 64.
    static int idealThumbSizeForHeight(double availableHeight, const platform::CollectionViewLayout &layout);
    int idealThumbSize() const;
    // Columns and rows for that many items: a near square, at most 4 by 3; 0 by 0 for none.
    static QSize columnsAndRowsForCount(qint64 count);
    // Sizes the cells and the popover's content for the items.
    void resize();

    // One tick of the thumbnail timer, and the arrival of replies.
    void updateThumbnails();
    void thumbnailsProcessed();

    // The grid's data source and delegate.
    quint64 numberOfItems(platform::CollectionView &view) override;
    platform::CollectionViewItem *itemForIndex(platform::CollectionView &view, quint64 index) override;
    bool handleSingleClick(QMouseEvent *event) override;
    bool handleReturnOrEnterKey(QKeyEvent *event) override;

private:
    void popoverWillShow();
    void popoverDidShow();
    void popoverWillClose();
    void popoverDidClose();
    void buildView();
    void updateActionButton();
    TLFolderPopoverItem *addItem(const QVariantMap &record);
    void addFolderItems(const QList<QVariantMap> &files);
    void arrange();
    void registerConsumer();
    void unregisterConsumer();
    void selectReferenceFile();

    std::vector<std::unique_ptr<TLFolderPopoverItem>> m_items;
    QList<TLFolderPopoverItem *> m_arranged;
    int m_sorting = -1;
    // Made by quickLookFolder, to show once its folder has been walked.
    bool m_waitingForFolder = false;
    QString m_referenceFile;
    TLFolderPopoverDelegate *m_delegate = nullptr;
    std::unique_ptr<TLFolderPopoverDelegate> m_ownedDelegate;
    QPointer<QMenu> m_actionMenu;
    QMenu *m_sortingMenu = nullptr;
    QPointer<platform::Popover> m_popover;
    TLThumbnailCollectionView *m_thumbnailView = nullptr;
    QToolButton *m_actionButton = nullptr;
    QTimer *m_thumbnailTaskTimer = nullptr;
    quint32 m_token = 0;
    TLThumbnailClientController *m_parallel = nullptr;
    TLThumbnailClientController *m_serialized = nullptr;
    QObject m_observer;
};
