/*
 * Fills the end of the Window menu with an item per window and brings the chosen window to the
 * front. menuNeedsUpdate() rebuilds the items and stores the window in each as its represented
 * object, from which validateMenuItem() and selectWindowMenuWindow() read it back. Digit shortcuts
 * do not go through the items: menuHasKeyEquivalent() picks the window from the application's
 * sorted list. Both must ask for that list in the same way, or the number on an item and the
 * window its key opens would differ.
 */
#include "Tessellaray/Source/Core/TLWindowMenuDelegate.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowControllerRoles.h"

#include <QKeyEvent>

using platform::Menu;
using platform::MenuItem;
using platform::Window;

namespace {

QPointer<TLWindowMenuDelegate> &sharedDelegate()
{
    // The QPointer turns null when the delegate is destroyed, so sharedInstance() then makes a new
    // one instead of returning a dangling pointer.
    static QPointer<TLWindowMenuDelegate> delegate;
    return delegate;
}

void removeTrailingWindowItems(Menu *menu)
{
    // Works backwards and stops at the first item without the tag, so the menu's fixed items
    // survive. The separator above the window items is not given the tag and stays.
    while (menu->numberOfItems() > 0) {
        MenuItem *last = menu->itemAtIndex(menu->numberOfItems() - 1);
        if (last->tag() != TLWindowMenuDelegate::WindowItemTag)
            break;
        menu->removeItem(last);
    }
}

// The digit a key press stands for, 1 to 9, also with Shift held; 0 for any other key.
int digitOfKey(const QKeyEvent &event)
{
    if (event.key() >= Qt::Key_1 && event.key() <= Qt::Key_9)
        return event.key() - Qt::Key_0;
    // Keys such as Control and the arrows lie beyond the characters: no digit.
    if (event.key() < 0 || event.key() > 0xffff)
        return 0;
    static const QString shiftedDigits = QStringLiteral("!@#$%^&*(");
    // The index is one less than the digit: '#' stands at index 2 and gives 3. Shift is required
    // as well, so a keyboard layout that types such a character without Shift does not trigger a
    // digit.
    const int shifted = int(shiftedDigits.indexOf(QChar(event.key())));
    return shifted >= 0 && (event.modifiers() & Qt::ShiftModifier) ? shifted + 1 : 0;
}

QString windowItemTitle(const Window *window)
{
    if (!window->title().isEmpty())
        return window->title();
    const platform::WindowController *controller = window->windowController();
    if (controller && controller->document())
        return controller->document()->displayName();
    return QStringLiteral("...");
}

} // namespace

TLWindowMenuDelegate::TLWindowMenuDelegate(QObject *parent) : QObject(parent)
{
    if (!sharedDelegate())
        sharedDelegate() = this;
    addActionHandler(TLAction::selectWindowMenuWindow,
              [this](QObject *sender) { selectWindowMenuWindow(qobject_cast<MenuItem *>(sender)); });
}

TLWindowMenuDelegate::~TLWindowMenuDelegate()
{
    // By now the menu may be gone, which leaves the QPointer null, or may have another delegate,
    // which must stay in place.
    if (m_menu && m_menu->delegate() == this)
        m_menu->setDelegate(nullptr);
}

TLWindowMenuDelegate *TLWindowMenuDelegate::sharedInstance()
{
    // The constructor registers the object as the shared one, so the result of new is not kept
    // here. The application object owns it as its parent.
    if (!sharedDelegate())
        new TLWindowMenuDelegate(QCoreApplication::instance());
    return sharedDelegate();
}

Menu *TLWindowMenuDelegate::menu() const
{
    return m_menu;
}

void TLWindowMenuDelegate::setMenu(Menu *menu)
{
    m_menu = menu;
    if (menu)
        menu->setDelegate(this);
}

void TLWindowMenuDelegate::menuNeedsUpdate(Menu *menu)
{
    auto *app = TLApplication::sharedApplication();
    if (!menu || !app)
        return;
    const QList<Window *> windows = app->sortedWindowsIncludingMinimized(true);
    removeTrailingWindowItems(menu);
    // The separator of the last update now ends the menu. Without this loop each update would add
    // another one, and a menu without windows would end in a line.
    while (menu->numberOfItems() > 0 && menu->itemAtIndex(menu->numberOfItems() - 1)->isSeparator())
        menu->removeItem(menu->itemAtIndex(menu->numberOfItems() - 1));
    if (!windows.isEmpty())
        menu->addItem(MenuItem::separatorItem(menu));
    int position = 0;
    for (Window *window : windows) {
        auto *item = new MenuItem(windowItemTitle(window), TLAction::selectWindowMenuWindow, menu);
        item->setTarget(this);
        item->setRepresentedObject(window);
        item->setTag(WindowItemTag);
        // Positions start at 1 to match the digits that menuHasKeyEquivalent() accepts.
        SetAutoShortcut(menu, item, AutoShortcutsWindows, ++position);
        menu->addItem(item);
    }
}

bool TLWindowMenuDelegate::menuHasKeyEquivalent(Menu *, const QKeyEvent &event, QObject **target, QString *action)
{
    const qint64 preference = TLPreferences::intForKey(AutoShortcutsWindows);
    auto *app = TLApplication::sharedApplication();
    if (preference == 0 || !app)
        return false;
    const quint32 flags = ShortcutModifierFlags(platform::modifierMaskFromQt(event.modifiers()));
    // The flags must match exactly; a test for the wanted bits alone would also accept presses
    // with further modifiers.
    if (flags != AutoShortcutModifiers(preference))
        return false;
    const int digit = digitOfKey(event);
    // The count is tested before the list is built, which spares sorting the windows for keys that
    // cannot match. The list is tested again below because the index goes into it: digit 3 reads
    // index 2 and needs three windows.
    if (digit == 0 || digit - 1 >= app->windowCount())
        return false;
    const QList<Window *> windows = app->sortedWindowsIncludingMinimized(true);
    if (digit - 1 >= windows.size())
        return false;
    if (target)
        *target = windows.at(digit - 1);
    if (action)
        *action = TLAction::makeKeyAndOrderFront;
    return true;
}

bool TLWindowMenuDelegate::validateMenuItem(MenuItem *item)
{
    auto *window = qobject_cast<Window *>(item ? item->representedObject() : nullptr);
    if (!window || item->actionName() != TLAction::selectWindowMenuWindow)
        return true;
    platform::WindowController *controller = window->windowController();
    // The role is a class of its own beside WindowController, so only a dynamic_cast can find it;
    // a null controller gives a null provider.
    if (auto *provider = dynamic_cast<TLWindowMenuImageProviding *>(controller))
        item->setIcon(provider->imageForWindowMenu());
    const platform::Document *document = controller ? controller->document() : nullptr;
    // The order matters: the main window on the active space is checked even when its document is
    // edited, and the mixed mark is left for the other cases.
    if (window->isMainWindow() && window->isOnActiveSpace())
        item->setState(MenuItem::State::On);
    else if (window->isMiniaturized() || (document && document->isDocumentEdited()))
        item->setState(MenuItem::State::Mixed);
    else
        item->setState(MenuItem::State::Off);
    return true;
}

void TLWindowMenuDelegate::recache()
{
    if (m_menu)
        removeTrailingWindowItems(m_menu);
}

void TLWindowMenuDelegate::selectWindowMenuWindow(MenuItem *item)
{
    if (auto *window = qobject_cast<Window *>(item ? item->representedObject() : nullptr))
        window->makeKeyAndOrderFront();
}
