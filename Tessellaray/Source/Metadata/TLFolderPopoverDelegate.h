#pragma once

#include <QVariantMap>

// What the owner of a folder popover hears. Every operation is optional; an owner that takes
// chosen items by their index answers true from quickLookItemClickedAtIndex(), and the
// popover then does not hand it the item's record as well.
class TLFolderPopoverDelegate
{
public:
    virtual ~TLFolderPopoverDelegate() = default;

    virtual void quickLookItemClicked(const QVariantMap & /*sourceItem*/) {}
    virtual bool quickLookItemClickedAtIndex(qint32 /*index*/) { return false; }
    virtual void quickLookWillShow() {}
    virtual void quickLookDidShow() {}
    virtual void quickLookWillClose() {}
    virtual void quickLookDidClose() {}
};
