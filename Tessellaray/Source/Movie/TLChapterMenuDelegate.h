#pragma once

#include "Platform/Menus/MenuDelegate.h"

#include <QObject>
#include <QPointer>

namespace platform {
class Menu;
} // namespace platform

// Fills the chapter menu each time it opens: after its fixed items, a separator and one item
// per chapter of the main window's movie ("setChapter:", tagged with the chapter's index),
// named by the chapter or by its number from 1; the first nine get the automatic shortcuts of
// the "AutoShortcutsChapters" preference. Main thread only.
class TLChapterMenuDelegate : public QObject, public platform::MenuDelegate
{
    Q_OBJECT

public:
    // The items in front of the chapters, which the menu always keeps.
    static constexpr int fixedItemCount = 10;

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
    QPointer<QObject> m_target;
};
