#pragma once

#include "Platform/Toolbars/ToolbarItem.h"

#include <QIcon>
#include <QStringList>

#include <initializer_list>
#include <memory>
#include <optional>

namespace platform {
class SegmentedControl;
class Toolbar;
} // namespace platform

// A toolbar item of the document windows. A segmented item carries its segments' names in its
// label, joined by slashes, and the group's name in its palette label; setView() splits them,
// and the menu form then lists one command per segment.
class TLToolbarItem : public platform::ToolbarItem
{
    Q_OBJECT

public:
    explicit TLToolbarItem(const QString &itemIdentifier, QObject *parent = nullptr);
    ~TLToolbarItem() override;

    void setView(QWidget *view) override;
    // Makes the item a group of `count` momentary segments sending the action to the target and
    // answers the control, whose segments the caller then draws and tags. The label names the
    // segments, joined by slashes, and the palette label the group.
    platform::SegmentedControl *setUpMomentaryGroup(const QString &label, const QString &paletteLabel,
                                                    const QString &action, QObject *target, int count);
    // Window controllers call this when the item joins their toolbar and when the modifier
    // keys change.
    void setUpMenuFormRepresentation();
    // Enables or disables the item, its view and its menu form alike, as validate() does for
    // items whose state follows their window.
    void setEnabledWithViewAndMenuForm(bool enabled);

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

    // One title per segment; none when the label did not match the segments.
    std::optional<QStringList> titles() const { return m_titles; }
    void setTitles(const std::optional<QStringList> &titles) { m_titles = titles; }

private:
    std::optional<QStringList> m_titles;
    // Holds the menus of the menu form, which menu items do not own.
    std::unique_ptr<QWidget> m_menuOwner;
};
