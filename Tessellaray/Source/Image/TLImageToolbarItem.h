#pragma once

#include "Tessellaray/Source/Core/TLToolbarItem.h"

// The items of the image window's toolbar. The navigation group can step to the next and
// previous file only when the window's document has a file; the other items keep their state.
class TLImageToolbarItem : public TLToolbarItem
{
    Q_OBJECT

public:
    using TLToolbarItem::TLToolbarItem;

    static const QString navigationGroupIdentifier;
    static const QString transformGroupIdentifier;
    static const QString sizeGroupIdentifier;
    static const QString selectIdentifier;
    static const QString showInfoIdentifier;

    // The navigation group, its view and its menu form are enabled exactly when the toolbar's
    // delegate (a window controller) has a document with a file.
    void validate() override;
};
