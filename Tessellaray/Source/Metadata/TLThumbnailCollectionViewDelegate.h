#pragma once

#include "Platform/Collections/IndexSet.h"

class QKeyEvent;
class QMenu;
class QMouseEvent;
class TLThumbnailCollectionView;

// What the owner of a thumbnail grid may answer. Every operation is optional: the handlers
// answer false (and menu() null) when the owner does not handle the event, so the grid passes
// it on as if the owner had no such operation.
class TLThumbnailCollectionViewDelegate
{
public:
    virtual ~TLThumbnailCollectionViewDelegate() = default;

    virtual bool handleSingleClick(QMouseEvent *) { return false; }
    virtual bool handleDoubleClick(QMouseEvent *) { return false; }
    virtual bool handleReturnOrEnterKey(QKeyEvent *) { return false; }
    virtual bool handleDeleteKey(TLThumbnailCollectionView *) { return false; }
    // The context menu, or none; the grid does not take it over.
    virtual QMenu *menu() { return nullptr; }
    // After each selection and deselection the grid makes itself.
    virtual void didSelectItems(TLThumbnailCollectionView *, const platform::IndexSet &) {}
    virtual void didDeselectItems(TLThumbnailCollectionView *, const platform::IndexSet &) {}
};
