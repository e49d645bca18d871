#pragma once

#include "Platform/CollectionView/CollectionView.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionViewDelegate.h"
#include "tests/Tessellaray/Metadata/FakeThumbnailProvider.h"

#include <QStringList>

#include <memory>
#include <vector>

class TLThumbnailViewSettings;

// What a grid told its delegate, in order ("select 2-7", "deselect 4", "single click" ...).
class RecordingGridDelegate : public TLThumbnailCollectionViewDelegate
{
public:
    bool handleSingleClick(QMouseEvent *) override;
    bool handleDoubleClick(QMouseEvent *) override;
    bool handleReturnOrEnterKey(QKeyEvent *) override;
    bool handleDeleteKey(TLThumbnailCollectionView *) override;
    QMenu *menu() override { return contextMenu; }
    void didSelectItems(TLThumbnailCollectionView *view, const platform::IndexSet &indexes) override;
    void didDeselectItems(TLThumbnailCollectionView *view, const platform::IndexSet &indexes) override;

    QStringList calls;
    bool answersKeys = true;
    QMenu *contextMenu = nullptr;
};

// A grid of `count` providers in cells of 200 × 200 with spacing 10 and no insets, 630 wide
// (3 columns) and 400 high, showing image cells, file-name cells in display mode 2 and metadata
// cells (500 wide, one column) in display mode 3.
class ThumbnailGridFixture : public platform::CollectionViewDataSource
{
public:
    explicit ThumbnailGridFixture(int count, int theme = 1, int displayMode = 1);
    ~ThumbnailGridFixture() override;

    quint64 numberOfItems(platform::CollectionView &) override { return quint64(providers.size()); }
    platform::CollectionViewItem *itemForIndex(platform::CollectionView &view, quint64 index) override;

    // The cell of the item drawn alone into an image over the settings' background.
    QImage renderCell(quint64 index);
    // The centre of an item in the viewport.
    QPoint centreOf(quint64 index) const;

    std::vector<std::unique_ptr<FakeThumbnailProvider>> providers;
    std::shared_ptr<TLThumbnailViewSettings> settings;
    RecordingGridDelegate delegate;
    std::unique_ptr<QWidget> window;
    TLThumbnailCollectionView *view = nullptr;
};
