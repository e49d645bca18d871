#pragma once

#include "Platform/Toolbars/ToolbarItem.h"

#include <QStringList>

namespace platform {
class SegmentedControl;
}

#include <memory>
#include <optional>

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

    // One title per segment; none when the label did not match the segments.
    std::optional<QStringList> titles() const { return m_titles; }
    void setTitles(const std::optional<QStringList> &titles) { m_titles = titles; }

private:
    std::optional<QStringList> m_titles;
    // Holds the menus of the menu form, which menu items do not own.
    std::unique_ptr<QWidget> m_menuOwner;
};
