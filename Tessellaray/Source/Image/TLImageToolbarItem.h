#pragma once

#include "Tessellaray/Source/Core/TLToolbarItem.h"

#include <QIcon>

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

    // A template image of the resources, drawn in the palette's button text colour so that it
    // shows on light and dark themes alike; null when there is no such image.
    static QIcon templateImage(const QString &name);
};
