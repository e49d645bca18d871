#pragma once

#include "Platform/Menus/MenuDelegate.h"

#include <QObject>
#include <QPointer>

namespace platform {
class Menu;
} // namespace platform

// Fills the chapter menu each time it opens: after its own items, a separator and one item per
// chapter of the main window's movie ("setChapter:", tagged with the chapter's index), named by
// the chapter or by its number from 1; the first nine get the automatic shortcuts of the
// "AutoShortcutsChapters" preference. What an opening added is known by the items themselves
// (their represented object is this delegate), so the menu's own items may change in number.
// Main thread only.
class TLChapterMenuDelegate : public QObject, public platform::MenuDelegate
{
    Q_OBJECT

public:
    explicit TLChapterMenuDelegate(QObject *parent = nullptr);
    ~TLChapterMenuDelegate() override;

    // Where the chapter items send "setChapter:"; none sends it through the responder chain.
    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }

    void menuNeedsUpdate(platform::Menu *menu) override;

    // Fills the main menu's Movie menu, the menu that holds "goToNextChapter:", with the main
    // window's chapters.
    static void installInMainMenu();

private:
    // Takes off, from the end, the items an earlier opening added.
    void removeAddedItems(platform::Menu *menu) const;

    QPointer<QObject> m_target;
};
