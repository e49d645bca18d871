#include "tests/Tessellaray/Launch/TLOpenRecentCommandsTest.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Application/Application.h"
#include "Platform/Documents/Document.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Values/PropertyList.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Commands/TLKeyboardShortcuts.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"

#include <QImage>
#include <QTest>
#include <QTimer>

using platform::MenuItem;
using platform::ModifierCommand;
using platform::ModifierOption;
using platform::ModifierShift;

namespace {

const QString openRecentItemAction = QStringLiteral("openRecentItem:");

MenuItem *mainMenuItem(const QString &action)
{
    return TLMenu::itemInMenu(platform::Application::shared()->mainMenu(), action, 0);
}

} // namespace

void TLOpenRecentCommandsTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
}

void TLOpenRecentCommandsTest::showAllOpensThePanelOnceItemsAreStored()
{
    // A picture opened and closed again goes into the history.
    const QString path = m_folder.filePath(QStringLiteral("seen.png"));
    QImage picture(40, 30, QImage::Format_RGB32);
    picture.fill(Qt::darkYellow);
    QVERIFY(picture.save(path));
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    documents->openFiles({path});
    QTRY_VERIFY(documents->documentForURL(QUrl::fromLocalFile(path)));
    documents->documentForURL(QUrl::fromLocalFile(path))->close();
    QTRY_VERIFY(!TLRecentItemsController::sharedInstance()->items().isEmpty());

    MenuItem *showAll = mainMenuItem(TLRecentItemsController::runRecentItemsPanelAction);
    QVERIFY(showAll);
    showAll->parentMenu()->update();
    QVERIFY(showAll->isEnabled());
    platform::Window *shown = nullptr;
    QTimer::singleShot(0, [&shown] {
        shown = platform::Application::shared()->modalWindow();
        platform::Application::shared()->stopModalWithCode(0);
    });
    showAll->trigger();
    QVERIFY(shown);
}

void TLOpenRecentCommandsTest::openMostRecentItemShortcutIsSavedAndRestored()
{
    // The defaults the program collected at launch hold the command, as the table shows it.
    QVERIFY(TLKeyboardShortcuts::shared().defaultKeyboardShortcutForAction(openRecentItemAction, 0));
    TLRecentItemsController *recent = TLRecentItemsController::sharedInstance();
    const QString launchKey = recent->shortcut();
    const quint32 launchModifiers = recent->shortcutModifier();

    const QString path = m_folder.filePath(QStringLiteral("shortcuts.plist"));
    platform::Menu *mainMenu = platform::Application::shared()->mainMenu();
    {
        TLKeyboardShortcuts shortcuts(mainMenu, path);
        shortcuts.initializeKeyboardShortcuts();
        recent->setShortcut(QStringLiteral("o"));
        recent->setShortcutModifier(ModifierCommand | ModifierOption);
        QVERIFY(shortcuts.saveKeyboardShortcuts());
    }
    const QVariantList entries =
        platform::PropertyList::readFile(path).toMap().value(QStringLiteral("Shortcuts")).toList();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().toMap().value(QStringLiteral("action")).toString(), openRecentItemAction);

    recent->setShortcut(QStringLiteral("p"));
    recent->setShortcutModifier(ModifierCommand | ModifierShift);
    TLKeyboardShortcuts restarted(mainMenu, path);
    restarted.initializeKeyboardShortcuts();
    QCOMPARE(recent->shortcut(), QStringLiteral("o"));
    QCOMPARE(recent->shortcutModifier(), quint32(ModifierCommand | ModifierOption));
    recent->setShortcut(launchKey);
    recent->setShortcutModifier(launchModifiers);
}
