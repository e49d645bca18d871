#pragma once

#include "Platform/CollectionView/CollectionView.h"
#include "Platform/Geometry/Size.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionViewDelegate.h"
#include "Tessellaray/Source/Movie/TLMovieChapterItem.h"
#include "Tessellaray/Source/Movie/TLVideoFrameRequest.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

namespace platform {
class Notification;
}

class TLMovieController;
class TLThumbnailCollectionView;
class TLVideoFrameGrabber;

// The content of a movie window's chapters popover: a grid of the chapters, each with the
// picture of its first frame, its name and start time, the current one marked. A click, Return
// or Enter moves the movie to the chosen chapter.
//
// Pictures are asked of the video-frame service once per showing, only while some chapter still
// lacks one, and kept in the window's chapters, so a later showing does not ask again. A reply
// redraws only the cells whose pictures came; a request still running when the popover closes
// is cancelled. Main thread only.
class TLMovieChaptersViewController : public QWidget,
                                      public platform::CollectionViewDataSource,
                                      public TLThumbnailCollectionViewDelegate
{
    Q_OBJECT

public:
    explicit TLMovieChaptersViewController(QWidget *parent = nullptr);
    ~TLMovieChaptersViewController() override;

    TLMovieController *representedObject() const { return m_representedObject; }
    void setRepresentedObject(TLMovieController *controller) { m_representedObject = controller; }
    // Where pictures are asked for; the shared grabber unless set.
    void setFrameGrabber(TLVideoFrameGrabber *grabber);

    // Adds one item per chapter, after those there are.
    void setChapters(const QList<std::shared_ptr<TLMovieChapterItem::Chapter>> &chapters);
    QList<TLMovieChapterItem *> items() const;
    TLThumbnailCollectionView *thumbnailView() const { return m_thumbnailView; }

    qint64 currentChapter() const { return m_currentChapter; }
    // Marks that chapter (none for an index outside the list) and redraws a shown grid.
    void setCurrentChapter(qint64 index);
    std::optional<qint64> selectionIndex() const { return m_selectionIndex; }
    void setSelectionIndex(std::optional<qint64> index);

    // The movie's size fitted into 256 by 256, plus 20 each way.
    void setItemSizeForMovieSize(platform::Size size);
    platform::Size itemSize() const { return m_itemSize; }
    // Columns and rows the popover shows of `count` chapters: 2 by 3 (wide cells) or 3 by 2
    // beyond five, else a near square.
    static QSize columnsAndRows(qint64 count, bool wide);
    // The popover's size for those columns and rows.
    QSize contentSize() const;

    // Moves the movie to the selected chapter; nothing without one or without a start.
    void goToSelectedChapter();

    void viewWillAppear();
    void viewDidAppear();
    // The request of this showing; null when none is running.
    QObject *clientToken() const { return m_frameRequest.token(); }
    void updateThumbnails();
    void processVideoFrames(const platform::Notification &notification);
    // Redraws those items' cells, or the whole grid for none, and shows the selection again.
    void reloadItems(const std::optional<QList<TLMovieChapterItem *>> &items);
    // Cancels a request still running.
    void parentWillClose();

    quint64 numberOfItems(platform::CollectionView &view) override;
    platform::CollectionViewItem *itemForIndex(platform::CollectionView &view, quint64 index) override;
    bool handleSingleClick(QMouseEvent *event) override;
    bool handleReturnOrEnterKey(QKeyEvent *event) override;
    void didSelectItems(TLThumbnailCollectionView *view, const platform::IndexSet &indexes) override;
    void didDeselectItems(TLThumbnailCollectionView *view, const platform::IndexSet &indexes) override;

private:
    QPointer<TLMovieController> m_representedObject;
    std::vector<std::unique_ptr<TLMovieChapterItem>> m_items;
    TLThumbnailCollectionView *m_thumbnailView = nullptr;
    TLVideoFrameRequest m_frameRequest{this};
    platform::Size m_itemSize{276, 276};
    qint64 m_currentChapter = 0;
    std::optional<qint64> m_selectionIndex;
};
