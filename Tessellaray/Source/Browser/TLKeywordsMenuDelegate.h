#pragma once

#include "Platform/Actions/Responder.h"
#include "Platform/Menus/MenuDelegate.h"

#include <QObject>
#include <QPointer>

namespace platform {
class Menu;
class MenuItem;
} // namespace platform

// Fills a keywords menu as it opens: its first item (which shows the keywords panel) stays,
// then, after a separator, one item per keyword of the shared list, in its order, checked by
// how many of the main browser window's selected items carry it (none off, all on, some
// mixed). The first nine get the automatic shortcuts of "AutoShortcutsKeywords". Choosing a
// keyword sends "applyKeywordToSelection:" to the target; the keyword travels in the item's
// data, because a long keyword's title is shortened. Main thread only.
class TLKeywordsMenuDelegate : public QObject, public platform::MenuDelegate, public platform::Responder
{
    Q_OBJECT

public:
    // Longer keywords are shortened in the middle in the menu.
    static constexpr int MaximumTitleLength = 64;

    explicit TLKeywordsMenuDelegate(QObject *parent = nullptr);

    // The receiver of the keyword items (none: the responder chain).
    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }

    void menuNeedsUpdate(platform::Menu *menu) override;
    // Fills the main menu's Keywords menu (the one whose first item shows the panel) now and
    // whenever the keywords change, so that their number keys work before it is opened.
    static void installInMainMenu();
    void showKeywordsPanel(QObject *sender);

    // The keyword a keyword item stands for: its data, else its title.
    static QString keywordOfItem(const QObject *sender);

private:
    QPointer<QObject> m_target;
};
