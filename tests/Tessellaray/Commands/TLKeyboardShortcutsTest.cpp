#include "tests/Tessellaray/Commands/TLKeyboardShortcutsTest.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Values/PropertyList.h"
#include "Platform/Windows/Alert.h"
#include "Tessellaray/Source/Commands/TLAutoShortcutPreferences.h"
#include "Tessellaray/Source/Commands/TLKeyboardShortcuts.h"
#include "Tessellaray/Source/Commands/TLKeyboardShortcutsPanelController.h"
#include "Tessellaray/Source/Commands/TLMenuShortcuts.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"

#include <QFile>
#include <QTest>

using platform::Menu;
using platform::MenuItem;
using platform::ModifierCommand;
using platform::ModifierControl;
using platform::ModifierOption;
using platform::ModifierShift;

namespace {

Menu *mainMenu()
{
    return platform::Application::shared()->mainMenu();
}

MenuItem *command(const QString &action, int tag = 0)
{
    MenuItem *item = TLMenu::itemInMenu(mainMenu(), action, tag);
    Q_ASSERT(item);
    return item;
}

QVariantList currentRecords()
{
    // Items whose shortcuts are never kept (track, chapter, label items...) are no defaults.
    QVariantList records;
    TLMenuShortcuts::addKeyboardShortcutsForMenu(mainMenu(), records, ExcludedShortcutMethods());
    return records;
}

QVariantList savedEntries(const QString &path)
{
    return platform::PropertyList::readFile(path).toMap().value(QStringLiteral("Shortcuts")).toList();
}

// Answers alerts with the button of that title and remembers their texts.
struct AlertAnswer
{
    QStringList informativeTexts;
    void answerWith(const QString &title)
    {
        platform::Alert::setTestResponder([this, title](platform::Alert &alert) {
            informativeTexts.append(alert.informativeText);
            return platform::Alert::FirstButtonReturn + int(alert.buttons().indexOf(title));
        });
    }
};

} // namespace

void TLKeyboardShortcutsTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // As the program's start-up does.
    TLAutoShortcutPreferences::startObserving();
    m_menuAtStart = currentRecords();
    // As at launch: the program's defaults are the menus' own shortcuts.
    QCOMPARE(TLKeyboardShortcuts::shared().defaultKeyboardShortcuts(), m_menuAtStart);
}

void TLKeyboardShortcutsTest::cleanup()
{
    // Every test starts from the menus' own shortcuts and the factory preferences.
    for (const QVariant &value : std::as_const(m_menuAtStart)) {
        const QVariantMap record = value.toMap();
        MenuItem *item = command(record.value("action").toString(), record.value("tag").toInt());
        TLMenuShortcuts::setShortcut(item, record.value("key").toString(), quint32(record.value("modifiers").toLongLong()));
    }
    TLKeyboardShortcutsPanelController *panel =
        TLKeyboardShortcutsPanelController::exists() ? TLKeyboardShortcutsPanelController::sharedInstance() : nullptr;
    delete panel;
    for (const QString &key : AutoShortcutPreferenceKeys())
        TLPreferences::restoreDefaultValueForKey(key);
    platform::Alert::setTestResponder({});
    QFile::remove(TLKeyboardShortcuts::shared().filePath());
}

void TLKeyboardShortcutsTest::reservedShortcuts_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<quint32>("modifiers");
    QTest::addColumn<int>("windows"); // the Window menu's choice; the others keep theirs
    QTest::addColumn<bool>("reserved");
    QTest::newRow("digit with Command") << "4" << quint32(ModifierCommand) << 1 << true;
    QTest::newRow("letter with Command") << "a" << quint32(ModifierCommand) << 1 << false;
    QTest::newRow("digit, no menu uses Command") << "4" << quint32(ModifierCommand) << 0 << false;
    QTest::newRow("value outside the table means Command") << "7" << quint32(ModifierCommand) << 9 << true;
    QTest::newRow("modifiers must match exactly") << "4" << quint32(ModifierCommand | ModifierShift) << 1 << false;
    QTest::newRow("Command Option Shift") << "2" << quint32(ModifierCommand | ModifierOption | ModifierShift) << 5 << true;
}

void TLKeyboardShortcutsTest::reservedShortcuts()
{
    QFETCH(QString, key);
    QFETCH(quint32, modifiers);
    QFETCH(int, windows);
    QFETCH(bool, reserved);
    // A choice that would take fixed commands' digits asks first; they keep them.
    AlertAnswer answer;
    answer.answerWith("Don't Remove");
    TLPreferences::setInt(windows, AutoShortcutsWindows);
    QCOMPARE(IsReservedAutoShortcut(key, modifiers), reserved);
}

void TLKeyboardShortcutsTest::collectionSkipsExcludedAndRepeatedCommands()
{
    Menu menu;
    const auto add = [&menu](const QString &action, int tag, const QString &key) {
        auto *item = new MenuItem(action, action, &menu);
        item->setTag(tag);
        item->setKeyEquivalentModifierMask(ModifierCommand);
        item->setKeyEquivalent(key);
        menu.addItem(item);
    };
    add("zoom:", 1, "z");
    add("zoom:", 1, "y"); // the same command again: the first item wins
    add("zoom:", 2, "");
    add("setPage:", 1, "1");
    menu.addItem(MenuItem::separatorItem(&menu));
    QVariantList records;
    TLMenuShortcuts::addKeyboardShortcutsForMenu(&menu, records, ExcludedShortcutMethods());
    QCOMPARE(records.size(), 2);
    QCOMPARE(records.at(0).toMap().value("key").toString(), QStringLiteral("z"));
    QCOMPARE(records.at(1).toMap().value("tag").toInt(), 2);
    QCOMPARE(records.at(0).toMap().value("modifiers").toLongLong(), qint64(ModifierCommand));
    QVERIFY(IsExcludedShortcutAction("setAudioTrack:"));
    QVERIFY(!IsExcludedShortcutAction("performClose:"));
}

void TLKeyboardShortcutsTest::commandTitles()
{
    MenuItem rating("★★★", "setFileRating:");
    rating.setTag(3);
    QCOMPARE(ShortcutTitleForMenuItem(&rating), QStringLiteral("Rating 3"));
    MenuItem recent("picture.jpg", "openRecentItem:");
    QCOMPARE(ShortcutTitleForMenuItem(&recent), QStringLiteral("Open Most Recent Item"));
    QCOMPARE(ShortcutTitleForMenuItem(command("performClose:")), QStringLiteral("Close"));
}

void TLKeyboardShortcutsTest::preferenceChangeAsksBeforeTakingFixedShortcuts()
{
    // The View menu's display modes hold Ctrl+Alt+1 to 3; choosing Ctrl+Alt for the Window menu
    // would make them the Window menu's. The rules hold whether or not the Keyboard Shortcuts
    // panel was ever opened.
    QVERIFY(!TLKeyboardShortcutsPanelController::exists());
    const quint32 commandOption = ModifierCommand | ModifierOption;
    MenuItem *pictures = command("handleViewGroup:", 1);
    QCOMPARE(pictures->keyEquivalent(), QStringLiteral("1"));
    QCOMPARE(pictures->keyEquivalentModifierMask(), commandOption);
    // A Window menu item built before the change.
    Menu *windowMenu = command("performMiniaturize:")->parentMenu();
    auto *window = new MenuItem("Picture", "selectWindowMenuWindow:", windowMenu);
    windowMenu->addItem(window);
    SetAutoShortcut(windowMenu, window, AutoShortcutsWindows, 1);
    QCOMPARE(window->keyEquivalentModifierMask(), quint32(ModifierCommand));

    AlertAnswer answer;
    answer.answerWith("Don't Remove");
    TLPreferences::setInt(2, AutoShortcutsWindows);
    QCOMPARE(answer.informativeTexts.size(), 1);
    QCOMPARE(pictures->keyEquivalent(), QStringLiteral("1"));
    QCOMPARE(TLPreferences::intForKey(AutoShortcutsWindows), 2);
    QVERIFY(!QFile::exists(TLKeyboardShortcuts::shared().filePath()));
    // The fixed command keeps its key alone: one shortcut on two items would work for neither.
    QCOMPARE(window->keyEquivalent(), QString());

    TLPreferences::setInt(0, AutoShortcutsWindows);
    answer.answerWith("Remove");
    TLPreferences::setInt(2, AutoShortcutsWindows);
    QCOMPARE(answer.informativeTexts.size(), 2);
    QCOMPARE(pictures->keyEquivalent(), QString());
    QCOMPARE(command("handleViewGroup:", 3)->keyEquivalent(), QString());
    // The items built earlier take the new choice at once.
    QCOMPARE(window->keyEquivalent(), QStringLiteral("1"));
    QCOMPARE(window->keyEquivalentModifierMask(), commandOption);
    // The removal is saved at once.
    const QVariantList saved = savedEntries(TLKeyboardShortcuts::shared().filePath());
    QCOMPARE(saved.size(), 3);
    QCOMPARE(saved.first().toMap().value("key").toString(), QString());
    windowMenu->removeItem(window);
}

void TLKeyboardShortcutsTest::preferenceChangeKeepsMenusApart()
{
    QVERIFY(!TLKeyboardShortcutsPanelController::exists());
    // Ctrl+Alt digits are the View menu's display modes: whatever the alert about them asks,
    // the fixed commands keep their keys.
    AlertAnswer answer;
    answer.answerWith("Don't Remove");
    const int pages = TLPreferences::intForKey(AutoShortcutsPages);
    const int chapters = TLPreferences::intForKey(AutoShortcutsChapters);
    TLPreferences::setInt(2, AutoShortcutsPages);
    TLPreferences::setInt(2, AutoShortcutsChapters);
    QCOMPARE(TLPreferences::intForKey(AutoShortcutsChapters), 2);
    QCOMPARE(TLPreferences::intForKey(AutoShortcutsPages), 0);
    // The choices the later tests start from.
    TLPreferences::setInt(chapters, AutoShortcutsChapters);
    TLPreferences::setInt(pages, AutoShortcutsPages);
}

void TLKeyboardShortcutsTest::staleAutomaticShortcutsAreCleared()
{
    // A Page item that still carries Command+Option+1 from before, and a fixed command with the same
    // kind of shortcut: only the automatic one goes when no menu uses Command+Option.
    Menu *viewMenu = command("makeFullSize:")->parentMenu();
    auto *page = new MenuItem("Page 1", "setPage:", viewMenu);
    page->setTag(1);
    TLMenuShortcuts::setShortcut(page, "1", ModifierCommand | ModifierOption);
    viewMenu->addItem(page);
    MenuItem *fixed = command("performZoom:");
    TLMenuShortcuts::setShortcut(fixed, "2", ModifierCommand | ModifierOption);

    ClearUnusedAutoShortcuts();
    QCOMPARE(page->keyEquivalent(), QString());
    QCOMPARE(fixed->keyEquivalent(), QStringLiteral("2"));
    viewMenu->removeItem(page);
}

void TLKeyboardShortcutsTest::launchCheckResetsInvalidPreferences_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<int>("kept");
    for (const int value : {0, 1, 2, 3, 5})
        QTest::addRow("%d stays", value) << value << value;
    for (const int value : {4, 6, -1})
        QTest::addRow("%d is reset", value) << value << 0;
}

void TLKeyboardShortcutsTest::launchCheckResetsInvalidPreferences()
{
    QFETCH(int, value);
    QFETCH(int, kept);
    AlertAnswer answer;
    answer.answerWith("Don't Remove");
    TLPreferences::setInt(value, AutoShortcutsLabels);
    TLKeyboardShortcuts::validateKeyboardShortcuts();
    QCOMPARE(TLPreferences::intForKey(AutoShortcutsLabels), kept);
}

void TLKeyboardShortcutsTest::saveWithoutEditsWritesAnEmptyList()
{
    const QString path = m_folder.filePath("empty.plist");
    TLKeyboardShortcuts shortcuts(mainMenu(), path);
    shortcuts.initializeKeyboardShortcuts();
    QCOMPARE(currentRecords(), m_menuAtStart);
    QVERIFY(shortcuts.saveKeyboardShortcuts());
    const QVariant contents = platform::PropertyList::readFile(path).toMap().value("Shortcuts");
    QCOMPARE(contents.typeId(), QMetaType::QVariantList);
    QVERIFY(contents.toList().isEmpty());
}

void TLKeyboardShortcutsTest::editedShortcutsSurviveARestart()
{
    const QString path = m_folder.filePath("edited.plist");
    {
        TLKeyboardShortcuts shortcuts(mainMenu(), path);
        shortcuts.initializeKeyboardShortcuts();
        // Command+W moves from Close to Minimize; Print loses its shortcut; Save gets its own back.
        TLMenuShortcuts::clearShortcut(command("performClose:"));
        TLMenuShortcuts::setShortcut(command("performMiniaturize:"), "w", ModifierCommand);
        TLMenuShortcuts::clearShortcut(command("printDocument:"));
        TLMenuShortcuts::setShortcut(command("saveDocument:"), "k", ModifierCommand);
        TLMenuShortcuts::setShortcut(command("saveDocument:"), "s", ModifierCommand);
        QVERIFY(shortcuts.saveKeyboardShortcuts());
    }
    QVariantList entries = savedEntries(path);
    QStringList actions;
    for (const QVariant &entry : std::as_const(entries))
        actions.append(entry.toMap().value("action").toString() + "=" + entry.toMap().value("key").toString());
    actions.sort();
    QCOMPARE(actions, (QStringList{"performClose:=", "performMiniaturize:=w", "printDocument:="}));
    const QVariantList edited = currentRecords();

    // The next launch starts from the menus' own shortcuts; the file is read in either order.
    for (const bool reversed : {false, true}) {
        cleanup();
        if (reversed) {
            std::reverse(entries.begin(), entries.end());
            QVERIFY(platform::PropertyList::writeFile(QVariantMap{{"Shortcuts", entries}}, path,
                                                      platform::PropertyList::Format::Xml));
        }
        TLKeyboardShortcuts restarted(mainMenu(), path);
        restarted.initializeKeyboardShortcuts();
        QCOMPARE(currentRecords(), edited);
    }
}

void TLKeyboardShortcutsTest::reservedEntryIsNotBound()
{
    // Ctrl+Meta with a digit belongs to the Move To menu (its factory choice).
    const quint32 commandControl = ModifierCommand | ModifierControl;
    QVERIFY(IsReservedAutoShortcut("3", commandControl));
    TLMenuShortcuts::setShortcut(command("performMiniaturize:"), "3", commandControl);
    const QString path = m_folder.filePath("reserved.plist");
    const QVariantMap entry{{"action", "performZoom:"}, {"tag", 0}, {"key", "3"}, {"modifiers", qint64(commandControl)}};
    QVERIFY(platform::PropertyList::writeFile(QVariantMap{{"Shortcuts", QVariantList{entry}}}, path,
                                              platform::PropertyList::Format::Xml));
    TLKeyboardShortcuts shortcuts(mainMenu(), path);
    shortcuts.initializeKeyboardShortcuts();
    QCOMPARE(command("performZoom:")->keyEquivalent(), QString());
    // Its key is still taken from the command that had it.
    QCOMPARE(command("performMiniaturize:")->keyEquivalent(), QString());
}

void TLKeyboardShortcutsTest::failedSaveIsReported()
{
    // A file where the folder should be.
    const QString blocker = m_folder.filePath("blocker");
    QFile file(blocker);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.close();
    TLKeyboardShortcuts shortcuts(mainMenu(), blocker + "/Keyboard Shortcuts.plist");
    TLLogPanelController *log = TLLogPanelController::sharedInstance();
    log->clear();
    QVERIFY(!shortcuts.saveKeyboardShortcuts());
    QCOMPARE(log->countOfEntries(), 1);
    QVERIFY(log->entries().first().value("message").toString().contains("Keyboard Shortcuts.plist"));
}
