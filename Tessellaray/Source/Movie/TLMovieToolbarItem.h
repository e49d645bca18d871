#pragma once

#include "Tessellaray/Source/Core/TLToolbarItem.h"

// The items of the movie window's toolbar. Each group is enabled as the window's menu items
// for the same command are (TLMovieController::validateMenuItem): the size group needs a
// picture and a window outside full screen, the transform group a picture, the navigation group
// a document with a file, the contact sheet a picture in a movie that may be saved; the tracks
// item, whose menu lists the tracks, a movie with a length. Items of other identifiers keep
// their state.
class TLMovieToolbarItem : public TLToolbarItem
{
    Q_OBJECT

public:
    using TLToolbarItem::TLToolbarItem;

    static const QString toolbarIdentifier;
    static const QString sizeGroupIdentifier;
    static const QString transformGroupIdentifier;
    static const QString navigationGroupIdentifier;
    static const QString createContactSheetIdentifier;
    static const QString tracksIdentifier;
    static const QString showInfoIdentifier;

    // Sets the item, its view and its menu form alike; the toolbar's delegate is the movie
    // window.
    void validate() override;
};
