#include "tests/Tessellaray/Launch/TLShortcutClashTest.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Application/Application.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/WindowController.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLKeywordList.h"
#include "Tessellaray/Source/Commands/TLKeyboardShortcutsPanelController.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLMenu.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Image/TLImageController.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "tests/Support/TestMovies.h"

#include <QImage>
#include <QMap>
#include <QSet>
#include <QTest>

using platform::Menu;
using platform::MenuItem;

namespace {

Menu *mainMenu()
{
    return platform::Application::shared()->mainMenu();
}

// Every command of the tree once, as its menus show it with the current main window: each
// menu is brought up to date as opening it does, then its items are enabled again as closing
// it leaves them.
void collectCommands(Menu *menu, const QString &where, QList<std::pair<MenuItem *, QString>> &found)
{
    menu->update();
    for (MenuItem *item : menu->items()) {
        const QString place = where + QStringLiteral(" > ") + item->title();
        if (Menu *submenu = item->submenu())
            collectCommands(submenu, place, found);
        else if (!item->isSeparator())
            found.append({item, place});
        if (!item->isSeparator() && !item->actionName().isEmpty())
            item->setEnabled(true);
    }
}

// The key combinations that more than one command answers, one line each.
QStringList sharedShortcuts()
{
    QList<std::pair<MenuItem *, QString>> commands;
    collectCommands(mainMenu(), QStringLiteral("main menu"), commands);
    QMap<QString, QStringList> holders;
    QSet<MenuItem *> seen;
    for (const auto &[item, place] : std::as_const(commands)) {
        if (seen.contains(item))
            continue;
        seen.insert(item);
        for (const QKeySequence &keys : item->shortcuts())
            holders[keys.toString(QKeySequence::PortableText)].append(place);
    }
    QStringList lines;
    for (auto it = holders.cbegin(); it != holders.cend(); ++it) {
        if (it.value().size() > 1)
            lines.append(it.key() + QStringLiteral(": ") + it.value().join(QStringLiteral(", ")));
    }
    return lines;
}

// The document window with a controller of that class.
platform::Window *windowOfKind(const char *controllerClass)
{
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents()) {
        for (platform::WindowController *controller : document->windowControllers()) {
            if (controller->inherits(controllerClass))
                return controller->window();
        }
    }
    return nullptr;
}

// The shared shortcuts in each kind of window, made main in turn; each line names the kind.
QStringList sharedShortcutsInEachKind()
{
    QStringList lines;
    for (const char *kind : {"TLImageController", "TLMovieController", "TLBrowserController"}) {
        platform::Window *window = windowOfKind(kind);
        if (!window) {
            lines.append(QStringLiteral("no %1 window").arg(QLatin1String(kind)));
            continue;
        }
        window->makeKeyAndOrderFront();
        for (const QString &line : sharedShortcuts())
            lines.append(QLatin1String(kind) + QStringLiteral(": ") + line);
    }
    return lines;
}

MenuItem *itemIn(const QString &action, int tag)
{
    return TLMenu::itemInMenu(mainMenu(), action, tag);
}

} // namespace

void TLShortcutClashTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // The earlier tests of the launch closed their windows; the Keyboard Shortcuts panel has
    // never been opened in this run.
    QTRY_VERIFY(TLDocumentController::sharedDocumentController()->documents().isEmpty());
    QVERIFY(!TLKeyboardShortcutsPanelController::exists());
}

void TLShortcutClashTest::cleanup()
{
    platform::Alert::setTestResponder([](platform::Alert &alert) {
        return platform::Alert::FirstButtonReturn + int(alert.buttons().indexOf(QStringLiteral("Don't Remove")));
    });
    for (const QString &key : AutoShortcutPreferenceKeys())
        TLPreferences::restoreDefaultValueForKey(key);
    platform::Alert::setTestResponder({});
}

void TLShortcutClashTest::cleanupTestCase()
{
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents())
        document->close();
    TLKeywordList::shared()->removeKeywords(TLKeywordList::shared()->keywords());
}

void TLShortcutClashTest::noSharedShortcutWithoutWindows()
{
    const QStringList shared = sharedShortcuts();
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QLatin1Char('\n'))));
}

void TLShortcutClashTest::noSharedShortcutInEachKindOfWindow()
{
    // Two pictures, so that the Window menu numbers more than one window; a movie; a browser.
    QStringList pictures;
    for (const QString &name : {QStringLiteral("one.png"), QStringLiteral("two.png")}) {
        QImage picture(64, 48, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        pictures.append(m_folder.filePath(name));
        QVERIFY(picture.save(pictures.last()));
    }
    const QString movie = m_folder.filePath(QStringLiteral("movie.mp4"));
    QVERIFY(tl::test::makeTestMovie(movie, 160, 120, QStringLiteral("25"), 1));
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    documents->openFiles(pictures + QStringList{movie});
    QVERIFY(TLBrowserDocument::browserDocumentWithFiles({pictures.first()}, QString(), true));
    QTRY_COMPARE(documents->documents().size(), 4);
    // A keyword, so that the Keywords menu has a numbered item.
    TLKeywordList::shared()->addKeywords({QStringLiteral("harbour")});

    const QStringList shared = sharedShortcutsInEachKind();
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QLatin1Char('\n'))));
    // The Window menu numbers the windows with Ctrl, which the View menu's display modes do
    // not use.
    MenuItem *first = nullptr;
    for (MenuItem *item : itemIn(QStringLiteral("performMiniaturize:"), 0)->parentMenu()->items()) {
        if (item->actionName() == QLatin1String("selectWindowMenuWindow:") && !first)
            first = item;
    }
    QVERIFY(first);
    QCOMPARE(first->shortcut(), QKeySequence(Qt::ControlModifier | Qt::Key_1));
}

void TLShortcutClashTest::everyNumberChoiceKeepsCommandsApart()
{
    // Fixed commands keep their keys when asked ("Don't Remove"): the numbered items then go
    // without those, rather than share them.
    platform::Alert::setTestResponder([](platform::Alert &alert) {
        return platform::Alert::FirstButtonReturn + int(alert.buttons().indexOf(QStringLiteral("Don't Remove")));
    });
    QStringList shared;
    for (const QString &key : AutoShortcutPreferenceKeys()) {
        for (const int choice : {1, 2, 3, 5}) {
            TLPreferences::setInt(choice, key);
            for (const QString &line : sharedShortcutsInEachKind())
                shared.append(QStringLiteral("%1 = %2, %3").arg(key).arg(choice).arg(line));
        }
    }
    QVERIFY2(shared.isEmpty(), qPrintable(shared.join(QLatin1Char('\n'))));
}

void TLShortcutClashTest::numberChoicesHoldFromLaunch()
{
    // The panel was never opened: choosing Ctrl for the labels still takes it from the Window
    // menu, and the Label menu of the main menu has its digits at once, unopened.
    QVERIFY(!TLKeyboardShortcutsPanelController::exists());
    QCOMPARE(TLPreferences::intForKey(AutoShortcutsWindows), 1);
    TLPreferences::setInt(1, AutoShortcutsLabels);
    QCOMPARE(TLPreferences::intForKey(AutoShortcutsWindows), 0);
    MenuItem *red = itemIn(QStringLiteral("setFileLabel:"), 6);
    QVERIFY(red);
    QCOMPARE(red->shortcut(), QKeySequence(Qt::ControlModifier | Qt::Key_1));
    // Ratings and keywords get theirs too; each choice leaves the menu that had it.
    TLPreferences::setInt(1, AutoShortcutsRatings);
    QCOMPARE(TLPreferences::intForKey(AutoShortcutsLabels), 0);
    QVERIFY(red->shortcut().isEmpty());
    QCOMPARE(itemIn(QStringLiteral("setFileRating:"), 0)->shortcut(), QKeySequence(Qt::ControlModifier | Qt::Key_9));
    TLKeywordList::shared()->addKeywords({QStringLiteral("harbour")});
    TLPreferences::setInt(5, AutoShortcutsKeywords);
    MenuItem *harbour = nullptr;
    for (MenuItem *item : itemIn(QStringLiteral("showKeywordsPanel:"), 0)->parentMenu()->items()) {
        if (item->actionName() == QLatin1String("applyKeywordToSelection:"))
            harbour = item;
    }
    QVERIFY(harbour);
    QCOMPARE(harbour->shortcut(), QKeySequence(Qt::ControlModifier | Qt::AltModifier | Qt::ShiftModifier | Qt::Key_1));
}
