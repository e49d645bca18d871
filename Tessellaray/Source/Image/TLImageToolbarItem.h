#pragma once

#include "Tessellaray/Source/Core/TLToolbarItem.h"

#include <QIcon>

#include <initializer_list>

namespace platform {
class SegmentedControl;
class Toolbar;
} // namespace platform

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

    // One momentary segment of a group: its template image and tag.
    struct Segment
    {
        const char *image;
        int tag;
    };
    // Makes the item a group of momentary segments sending the action to the target. The
    // label names the segments, joined by slashes, and the palette label the group.
    static void setUpGroup(TLToolbarItem *item, const QString &label, const QString &paletteLabel,
                           const QString &action, QObject *target, std::initializer_list<Segment> segments);
    // The first two segments of a transform group as the option key sets them: rotate left
    // (tag 1) and flip horizontally (2) while it is up, rotate right (-1) and flip vertically
    // (-2) while it is held.
    static void setTransformSegments(platform::SegmentedControl *control, bool optionDown);
    // The option key changed: the first visible item of the identifier, when it is a segmented
    // group, swaps its transform segments and rebuilds its menu form.
    static void swapTransformSegments(platform::Toolbar *toolbar, const QString &identifier, bool optionDown);
    // The Info item: its label and picture, "showInfoPopover:" to the target.
    static void setUpInfoItem(TLToolbarItem *item, QObject *target);

    // The commands of a size group's tag for a window controller: 0 smaller, 1 actual size (the
    // zoom sheet with option), 2 bigger (fill the screen with option); other tags nothing.
    template <class Controller>
    static void performSizeGroupTag(Controller &controller, int tag, bool optionDown, QObject *sender)
    {
        if (tag == 0)
            controller.makeSmaller(sender);
        else if (tag == 1 && optionDown)
            controller.runSetZoomSheet();
        else if (tag == 1)
            controller.makeFullSize(sender);
        else if (tag == 2 && optionDown)
            controller.fillScreen(sender);
        else if (tag == 2)
            controller.makeBigger(sender);
    }
    // The commands of a transform group's tag: 1 rotate left, 2 flip horizontally, -1 rotate
    // right, -2 flip vertically; other tags nothing.
    template <class Controller>
    static void performTransformTag(Controller &controller, int tag, QObject *sender)
    {
        if (tag == 1)
            controller.rotateLeft(sender);
        else if (tag == 2)
            controller.flipHorizontal(sender);
        else if (tag == -1)
            controller.rotateRight(sender);
        else if (tag == -2)
            controller.flipVertical(sender);
    }
};
