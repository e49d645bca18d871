#include "tests/Tessellaray/RecentItems/TLRecentItemsControllerMenuTest.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Store/ObjectStore.h"
#include "Platform/Volumes/Volume.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"
#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Core/TLMissingItemsPanelController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/RecentItems/TLRecentItem.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"
#include "tests/Support/WindowInput.h"
#include "tests/Tessellaray/Core/OpeningFixtures.h"
#include "tests/Tessellaray/RecentItems/RecentItemsFixtures.h"

#include <QApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QTest>

namespace {

// An item of a file made in the folder (under a subfolder when given); later items are newer.
std::shared_ptr<TLRecentItem> addFileItem(TLRecentItemsController &controller, const QTemporaryDir &files,
                                          const QString &name, const QVariantMap &state = {})
{
    const QString path = files.filePath(name);
    QDir().mkpath(QFileInfo(path).path());
    // A real picture, so that the file is opened as one; each file's own pixels keep it apart.
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(QColor::fromRgb(uint(qHash(name))));
    image.save(path, "PNG");
    auto item = std::dynamic_pointer_cast<TLRecentItem>(
        controller.managedObjectContext()->insertObject(TLRecentItem::entityName));
    item->setBookmark(TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(path)));
    item->setValue(QStringLiteral("type"), QStringLiteral("public.jpeg"));
    if (!state.isEmpty())
        item->setValue(QStringLiteral("windowState"), TLWindowState::serializedDataFromWindowState(state));
    return item;
}

// A menu as the main menu gives it: the template first, Show All last.
std::unique_ptr<platform::Menu> openRecentMenu()
{
    auto menu = std::make_unique<platform::Menu>(QStringLiteral("Open Recent"));
    auto *shortcutTemplate =
        new platform::MenuItem(QStringLiteral("Open Most Recent Item"), TLRecentItemsController::openRecentItemAction, menu.get());
    menu->addItem(shortcutTemplate);
    menu->addItem(new platform::MenuItem(QStringLiteral("Show All Recent Items"),
                                         TLRecentItemsController::runRecentItemsPanelAction, menu.get()));
    return menu;
}

// Moves the item's file out of the reach of its bookmark (which looks a few folders up) into
// the folder "volume"; the file's new path.
QString moveOutOfReach(const QTemporaryDir &files, const QString &name)
{
    const QString moved = files.filePath(QStringLiteral("volume/") + name);
    QDir().mkpath(QFileInfo(moved).path());
    return QFile::rename(files.filePath(name), moved) ? moved : QString();
}

// While it lives, the mount table holds the folder "volume" as a disk, searched first, and the
// temporary folder's own volume, which a bookmark needs mounted to resolve at all (unless it is
// "/"): where that is "/" or a memory file system, a search looks at "volume" alone.
struct SearchedVolume
{
    explicit SearchedVolume(const QTemporaryDir &files)
        : snapshot([&files] {
              platform::Volume volume;
              volume.mountId = 1;
              volume.mountPoint = files.filePath(QStringLiteral("volume"));
              volume.fileSystemType = QStringLiteral("ext4");
              QList<platform::Volume> table{volume};
              if (const platform::Volume own = platform::Volumes::volumeForPath(files.path());
                  own.isValid() && own.mountPoint != QLatin1String("/"))
                  table.append(own);
              return table;
          }())
    {
    }
    platform::Volumes::Snapshot snapshot;
};

// The search's progress panel while it is shown.
platform::Window *shownProgressPanel()
{
    for (QWidget *widget : QApplication::topLevelWidgets())
        if (widget->objectName() == QStringLiteral("ProgressPanel") && widget->isVisible())
            return qobject_cast<platform::Window *>(widget);
    return nullptr;
}

QString panelTitle(const platform::Window *panel)
{
    const auto *text = panel ? panel->findChild<QLabel *>(QStringLiteral("mainText")) : nullptr;
    return text ? text->text() : QString();
}

QStringList openPaths(const TLDocumentController *documents)
{
    QStringList paths;
    for (const platform::Document *document : documents->documents())
        paths.append(document->fileURL().toLocalFile());
    return paths;
}

} // namespace

void TLRecentItemsControllerMenuTest::init()
{
    m_files = std::make_unique<QTemporaryDir>();
    TLPreferences::setInt(100, NumberOfRecentItems);
}

void TLRecentItemsControllerMenuTest::cleanup()
{
    TLMissingItemsPanelController::setTestResponder({});
    m_files.reset();
    const QDir folder = QFileInfo(TLRecentItemsController::recentItemsFilePath()).absoluteDir();
    for (const QString &name : folder.entryList({QStringLiteral("Recent Items*")}, QDir::Files))
        QFile::remove(folder.filePath(name));
}

void TLRecentItemsControllerMenuTest::menuListsNewestItems()
{
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    for (int number = 0; number < 58; ++number)
        addFileItem(controller, *m_files, QStringLiteral("file %1.jpg").arg(number));
    // Two files of one name: their titles tell them apart.
    addFileItem(controller, *m_files, QStringLiteral("Summer/same.jpg"));
    addFileItem(controller, *m_files, QStringLiteral("Winter/same.jpg"));

    auto menu = openRecentMenu();
    menu->itemAtIndex(0)->setKeyEquivalent(QStringLiteral("o"));
    menu->itemAtIndex(0)->setKeyEquivalentModifierMask(platform::ModifierCommand | platform::ModifierShift);
    controller.setMenu(menu.get());
    controller.setShortcut(menu->itemAtIndex(0)->keyEquivalent());
    controller.setShortcutModifier(menu->itemAtIndex(0)->keyEquivalentModifierMask());
    menu->removeItemAtIndex(0);
    controller.setMaximumRecentMenuItems(50);
    controller.menuNeedsUpdate(menu.get());

    QCOMPARE(menu->numberOfItems(), 52);
    QVERIFY(menu->itemAtIndex(50)->isSeparator());
    QCOMPARE(menu->itemAtIndex(51)->title(), QStringLiteral("Show All Recent Items (60)"));
    const platform::MenuItem *first = menu->itemAtIndex(0);
    const platform::MenuItem *second = menu->itemAtIndex(1);
    QCOMPARE(first->keyEquivalent(), QStringLiteral("o"));
    QCOMPARE(first->keyEquivalentModifierMask(), quint32(platform::ModifierCommand | platform::ModifierShift));
    QVERIFY(second->keyEquivalent().isEmpty());
    QVERIFY(first->title().contains(QStringLiteral("same.jpg")) && first->title().contains(QStringLiteral("Winter")));
    QVERIFY(second->title().contains(QStringLiteral("same.jpg")) && second->title().contains(QStringLiteral("Summer")));
    QCOMPARE(menu->itemAtIndex(2)->title(), QStringLiteral("file 57.jpg"));
    QCOMPARE(controller.itemWithID(first->data().toUInt())->path(), m_files->filePath(QStringLiteral("Winter/same.jpg")));

    // Rebuilding gives the same menu, and a maximum below one still lists one item.
    controller.setMaximumRecentMenuItems(0);
    controller.menuNeedsUpdate(menu.get());
    QCOMPARE(menu->numberOfItems(), 3);
    QCOMPARE(menu->itemAtIndex(2)->title(), QStringLiteral("Show All Recent Items (60)"));
}

void TLRecentItemsControllerMenuTest::emptyMenuShowsOnlyShowAll()
{
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    auto menu = openRecentMenu();
    menu->removeItemAtIndex(0);
    controller.menuNeedsUpdate(menu.get());
    QCOMPARE(menu->numberOfItems(), 1);
    QCOMPARE(menu->itemAtIndex(0)->title(), QStringLiteral("Show All Recent Items (0)"));
    QVERIFY(!controller.validateMenuItem(menu->itemAtIndex(0)));
}

void TLRecentItemsControllerMenuTest::shortcutFollowsTheListWithoutOpeningTheMenu()
{
    // The first item's key must open the newest item whether or not the menu was ever shown:
    // after a launch, after a document closed and after the items took new numbers.
    RegisteredTestClasses classes;
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    auto menu = openRecentMenu();
    menu->removeItemAtIndex(0);
    controller.setMenu(menu.get());
    controller.setShortcut(QStringLiteral("o"));
    controller.setShortcutModifier(platform::ModifierCommand | platform::ModifierShift);
    auto picture = [this](const QString &name) {
        QImage image(4, 4, QImage::Format_RGB32);
        image.fill(QColor::fromRgb(uint(qHash(name))));
        image.save(m_files->filePath(name), "PNG");
        return std::make_unique<RecentTestDocument>(m_files->filePath(name));
    };
    const auto newestCarriesTheKey = [&] {
        const platform::MenuItem *first = menu->itemAtIndex(0);
        const QList<std::shared_ptr<TLRecentItem>> list = controller.items();
        return first && !list.isEmpty() && first->keyEquivalent() == QStringLiteral("o") &&
               first->data().toUInt() == list.first()->ID();
    };
    auto older = picture(QStringLiteral("older.jpg"));
    controller.addDocument(older.get());
    QTRY_VERIFY(newestCarriesTheKey());
    auto newer = picture(QStringLiteral("newer.jpg"));
    controller.addDocument(newer.get());
    QTRY_VERIFY(newestCarriesTheKey());
    QCOMPARE(menu->itemAtIndex(0)->title(), QStringLiteral("newer.jpg"));
    QVERIFY(menu->itemAtIndex(1)->keyEquivalent().isEmpty());
    controller.purgeThumbnails();
    QTRY_VERIFY(newestCarriesTheKey());

    // The key sends the item's action with the item.
    controller.openRecentItem(menu->itemAtIndex(0));
    QCOMPARE(classes.controller()->documents().size(), 1);
    QCOMPARE(classes.controller()->documents().first()->fileURL().toLocalFile(), m_files->filePath(QStringLiteral("newer.jpg")));
}

void TLRecentItemsControllerMenuTest::reopeningAppliesSavedState()
{
    RegisteredTestClasses classes;
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    const QVariantMap state{{QStringLiteral("zoom"), 3.0}, {QStringLiteral("tlbv"), false}};
    auto item = addFileItem(controller, *m_files, QStringLiteral("before.jpg"), state);
    // Renamed in its folder: the bookmark still finds it, so no panel is shown.
    QVERIFY(QFile::rename(m_files->filePath(QStringLiteral("before.jpg")), m_files->filePath(QStringLiteral("after.jpg"))));
    bool panelShown = false;
    TLMissingItemsPanelController::setTestResponder([&](const QList<QVariantMap> &) {
        panelShown = true;
        return -1;
    });

    controller.openRecentItems({item});
    QVERIFY(!panelShown);
    const QList<platform::Document *> open = classes.controller()->documents();
    QCOMPARE(open.size(), 1);
    QCOMPARE(open.first()->fileURL().toLocalFile(), m_files->filePath(QStringLiteral("after.jpg")));
    const auto *recorder = static_cast<TestDocument *>(open.first())->recorder();
    QVERIFY(recorder);
    QCOMPARE(recorder->appliedStates.size(), 1);
    QCOMPARE(recorder->appliedStates.first().value(QStringLiteral("zoom")).toDouble(), 3.0);
    // The toolbar keeps its current settings.
    QVERIFY(!recorder->appliedStates.first().contains(QStringLiteral("tlbv")));
}

void TLRecentItemsControllerMenuTest::reopeningAnOpenFileBringsItsWindowForward()
{
    RegisteredTestClasses classes;
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    auto first = addFileItem(controller, *m_files, QStringLiteral("open.jpg"));
    auto other = addFileItem(controller, *m_files, QStringLiteral("other.jpg"));
    controller.openRecentItems({first});
    controller.openRecentItems({other});
    QCOMPARE(classes.controller()->documents().size(), 2);
    platform::Document *open = classes.controller()->documentForURL(QUrl::fromLocalFile(m_files->filePath(QStringLiteral("open.jpg"))));
    QVERIFY(open);
    const auto *recorder = static_cast<TestDocument *>(open)->recorder();
    QVERIFY(recorder);
    const int appliedBefore = int(recorder->appliedStates.size());
    const qsizetype madeBefore = TestDocument::made.size();

    controller.openRecentItems({first});
    // No second document, no state applied over the open window: that window comes forward.
    QCOMPARE(classes.controller()->documents().size(), 2);
    QCOMPARE(TestDocument::made.size(), madeBefore);
    QCOMPARE(int(recorder->appliedStates.size()), appliedBefore);
    QVERIFY(open->windowForSheet() && open->windowForSheet()->isVisible());
}

void TLRecentItemsControllerMenuTest::missingItemsPanelDecides_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("opened");
    QTest::newRow("cancel opens nothing") << -1 << 0;
    QTest::newRow("skip opens the others") << 0 << 1;
}

void TLRecentItemsControllerMenuTest::missingItemsPanelDecides()
{
    QFETCH(int, answer);
    QFETCH(int, opened);
    RegisteredTestClasses classes;
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    auto present = addFileItem(controller, *m_files, QStringLiteral("here.jpg"));
    auto gone = addFileItem(controller, *m_files, QStringLiteral("gone.jpg"));
    QVERIFY(QFile::remove(m_files->filePath(QStringLiteral("gone.jpg"))));
    gone->setThumbnailSourceData(tinyJPEG());
    QStringList listed;
    QImage thumbnail;
    TLMissingItemsPanelController::setTestResponder([&](const QList<QVariantMap> &rows) {
        for (const QVariantMap &row : rows)
            listed.append(row.value(QStringLiteral("name")).toString());
        if (!rows.isEmpty())
            thumbnail = rows.first().value(QStringLiteral("thumbnail")).value<QImage>();
        return answer;
    });
    bool alerted = false;
    platform::Alert::setTestResponder([&](platform::Alert &) {
        alerted = true;
        return platform::Alert::FirstButtonReturn;
    });

    controller.openRecentItems({gone, present});
    platform::Alert::setTestResponder({});
    QCOMPARE(listed, QStringList{QStringLiteral("gone.jpg")});
    // The panel shows the item's thumbnail, which it takes as a picture.
    QVERIFY(!thumbnail.isNull());
    QCOMPARE(classes.controller()->documents().size(), opened);
    // Without a search nothing is offered for removal.
    QVERIFY(!alerted);
    QCOMPARE(controller.items().size(), 2);
}

void TLRecentItemsControllerMenuTest::searchRunsWhileTheProgramGoesOn()
{
    RegisteredTestClasses classes;
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    auto first = addFileItem(controller, *m_files, QStringLiteral("first.jpg"));
    auto moved = addFileItem(controller, *m_files, QStringLiteral("a/b/c/moved.jpg"));
    auto last = addFileItem(controller, *m_files, QStringLiteral("last.jpg"));
    const QString movedPath = moveOutOfReach(*m_files, QStringLiteral("a/b/c/moved.jpg"));
    QVERIFY(!movedPath.isEmpty());
    const SearchedVolume volume(*m_files);
    TLMissingItemsPanelController::setTestResponder([](const QList<QVariantMap> &) { return 1; });
    bool alerted = false;
    platform::Alert::setTestResponder([&](platform::Alert &) {
        alerted = true;
        return platform::Alert::FirstButtonReturn;
    });
    controller.setNeedsAutosave(false);

    controller.openRecentItems({first, moved, last});
    // Back before the search has ended: its panel shows, and only the item before it is open.
    QCOMPARE(panelTitle(shownProgressPanel()), QStringLiteral("Searching for \"moved.jpg\""));
    QCOMPARE(openPaths(classes.controller()), QStringList{m_files->filePath(QStringLiteral("first.jpg"))});

    // The main thread's own event loop hears the end, and the rest open in the order chosen.
    QTRY_COMPARE_WITH_TIMEOUT(classes.controller()->documents().size(), 3, 20000);
    platform::Alert::setTestResponder({});
    QCOMPARE(openPaths(classes.controller()),
             (QStringList{m_files->filePath(QStringLiteral("first.jpg")), movedPath,
                          m_files->filePath(QStringLiteral("last.jpg"))}));
    QVERIFY(!shownProgressPanel());
    QCOMPARE(moved->path(), movedPath);
    QVERIFY(controller.needsAutosave());
    QVERIFY(!alerted);
}

void TLRecentItemsControllerMenuTest::searchEndsByCancelOrByItself_data()
{
    QTest::addColumn<QString>("ending");
    QTest::addColumn<bool>("cancelled");
    QTest::newRow("the panel's Cancel button") << QStringLiteral("button") << true;
    QTest::newRow("Escape") << QStringLiteral("escape") << true;
    QTest::newRow("the window manager's close") << QStringLiteral("close") << true;
    QTest::newRow("not found") << QString() << false;
}

void TLRecentItemsControllerMenuTest::searchEndsByCancelOrByItself()
{
    QFETCH(QString, ending);
    QFETCH(bool, cancelled);
    RegisteredTestClasses classes;
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    // A file that is nowhere, then one the search would find, then one that is where it was.
    auto gone = addFileItem(controller, *m_files, QStringLiteral("a/b/c/gone.jpg"));
    auto moved = addFileItem(controller, *m_files, QStringLiteral("a/b/c/moved.jpg"));
    auto present = addFileItem(controller, *m_files, QStringLiteral("present.jpg"));
    QVERIFY(QFile::remove(m_files->filePath(QStringLiteral("a/b/c/gone.jpg"))));
    const QString movedPath = moveOutOfReach(*m_files, QStringLiteral("a/b/c/moved.jpg"));
    QVERIFY(!movedPath.isEmpty());
    const SearchedVolume volume(*m_files);
    TLMissingItemsPanelController::setTestResponder([](const QList<QVariantMap> &) { return 1; });
    QStringList alerts;
    platform::Alert::setTestResponder([&](platform::Alert &alert) {
        alerts.append(alert.messageText);
        return platform::Alert::FirstButtonReturn;
    });
    const QString presentPath = m_files->filePath(QStringLiteral("present.jpg"));

    controller.openRecentItems({gone, moved, present});
    platform::Window *panel = shownProgressPanel();
    QCOMPARE(panelTitle(panel), QStringLiteral("Searching for \"gone.jpg\""));
    if (ending == QStringLiteral("button")) {
        panel->findChild<QPushButton *>(QStringLiteral("cancelButton"))->click();
    } else if (ending == QStringLiteral("escape")) {
        QTest::keyClick(panel, Qt::Key_Escape);
    } else if (ending == QStringLiteral("close")) {
        tl::test::closeAsTheWindowManager(panel);
        // The window presses its Cancel just after the close event, on its own: a search that
        // has ended meanwhile (this one is short) would otherwise be heard first.
        QCoreApplication::sendPostedEvents(panel);
    }

    QTRY_VERIFY_WITH_TIMEOUT(openPaths(classes.controller()).contains(presentPath), 20000);
    QTRY_VERIFY(!shownProgressPanel());
    platform::Alert::setTestResponder({});
    if (cancelled) {
        // The item after the cancelled search is not looked for, and nothing is offered for removal.
        QCOMPARE(openPaths(classes.controller()), QStringList{presentPath});
        QVERIFY(alerts.isEmpty());
        QCOMPARE(controller.items().size(), 3);
        QCOMPARE(moved->path(), m_files->filePath(QStringLiteral("a/b/c/moved.jpg")));
    } else {
        QCOMPARE(openPaths(classes.controller()), (QStringList{movedPath, presentPath}));
        // The file not found is offered for removal, and removed.
        QCOMPARE(alerts, QStringList{QStringLiteral("Files not found")});
        QCOMPARE(controller.items().size(), 2);
        QVERIFY(!controller.items().contains(gone));
    }
}
