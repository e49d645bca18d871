/*
 * Drives a document window controller through its commands: stepping through a folder, moving,
 * labelling and rating the file, full screen, restoration and popovers. Most tests register test
 * document classes, open a file with a recording controller, run one command and then read what
 * was recorded, such as beeps, notes and applied states. Folder walks answer later through the
 * event loop, so their results are polled with QTRY macros, while other results are read at once.
 * Preferences, the application's flags, the log and the bezel are shared between tests, so tests
 * set or clear them first.
 */
#include "tests/Tessellaray/Core/TLDocumentWindowControllerTest.h"

#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Tessellaray/Source/Core/TLActionNames.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLBezel.h"
#include "Tessellaray/Source/Core/TLDocumentFileIcon.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLRating.h"
#include "Tessellaray/Source/Core/TLTagCollection.h"
#include "Tessellaray/Source/Core/TLWindowStateKeys.h"
#include "tests/Tessellaray/Core/DocumentWindowFixtures.h"
#include "tests/Tessellaray/Core/FileFixtures.h"
#include "tests/Tessellaray/Core/WindowFixtures.h"

#include <QLabel>
#include <QMenuBar>
#include <QMimeData>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

#include <unistd.h>

namespace {

// A folder of three pictures and a text file that the image filter leaves out.
struct PictureFolder
{
    PictureFolder()
    {
        // The names fix the stepping order the tests rely on: a, then b, then c.
        for (const char *name : {"a.png", "b.png", "c.png"})
            writeImage(path(QString::fromLatin1(name)));
        tl::test::makeFile(path(QStringLiteral("notes.txt")));
    }
    QString path(const QString &name) const { return root.filePath(name); }
    // Deletes the folder and its contents when the struct goes, so a PictureFolder must live as
    // long as the windows opened on its files.
    QTemporaryDir root;
};

// Gives null when no document is open for the path; the tests use that to show that nothing was
// opened.
platform::Document *openDocument(const QString &path)
{
    return TLDocumentController::sharedDocumentController()->documentForPath(path);
}

// An empty log yields a null string, which compares equal to the empty text expected where no
// error should be logged.
QString lastLogMessage()
{
    const QList<QVariantMap> entries = TLLogPanelController::sharedInstance()->entries();
    return entries.isEmpty() ? QString() : entries.first().value(QStringLiteral("message")).toString();
}

// The tag carries the command's argument: a label number, a rating or the index of a destination
// folder. The parent owns the item, so a local QObject frees it at the end of the test.
platform::MenuItem *menuItem(const QString &action, int tag, QObject *parent)
{
    auto *item = new platform::MenuItem(QString(), action, parent);
    item->setTag(tag);
    return item;
}

} // namespace

void TLDocumentWindowControllerTest::init()
{
    // With 3 the next file opens in a window of its own; tests of opening in place set 2 instead.
    TLPreferences::setInt(3, OpenInPlace);
    TLPreferences::setInt(0, QuickLookSorting);
}

void TLDocumentWindowControllerTest::cleanup()
{
    TLPreferences::restoreDefaultValueForKey(OpenInPlace);
    TLPreferences::restoreDefaultValueForKey(QuickLookSorting);
    // This flag lives on the shared application and makes takeFullScreen wait, so a leftover true
    // would hold back windows in later tests.
    TLApplication::sharedApplication()->setTakingWindowsFullScreen(false);
    closeAllDocumentWindows();
}

// The types column says which files count as neighbours: 2 for pictures, 3 for movies, 1 for both.
// An empty opens column means that no document may appear and the controller must beep and leave
// the note in told.
void TLDocumentWindowControllerTest::nextAndPreviousFile_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<bool>("next");
    QTest::addColumn<int>("types");
    QTest::addColumn<QString>("opens");
    QTest::addColumn<QString>("told");

    QTest::newRow("next") << "a.png" << true << 2 << "b.png" << "";
    QTest::newRow("previous") << "c.png" << false << 2 << "b.png" << "";
    QTest::newRow("no next after the last") << "c.png" << true << 2 << "" << "No next picture in this folder";
    QTest::newRow("no previous before the first") << "a.png" << false << 2 << "" << "No previous picture in this folder";
    QTest::newRow("a file the filter leaves out") << "notes.txt" << true << 2 << "" << "No next picture in this folder";
    // A movie window stepping in place counts only movies: pictures beside it are passed over.
    QTest::newRow("a movie among pictures") << "clip.mp4" << true << 3 << "" << "No next movie in this folder";
    // By name clip.mp4 comes right after c.png, so one step back from the movie reaches that
    // picture once both kinds count.
    QTest::newRow("pictures and movies") << "clip.mp4" << false << 1 << "c.png" << "";
}

void TLDocumentWindowControllerTest::nextAndPreviousFile()
{
    QFETCH(QString, from);
    QFETCH(bool, next);
    QFETCH(int, types);
    QFETCH(QString, opens);
    QFETCH(QString, told);
    const RegisteredTestClasses classes;
    WindowCollaborators collaborators;
    const PictureFolder folder;
    // The movie is present in every row. Thus stepping on from c.png with pictures alone finds
    // nothing, although clip.mp4 follows it in the folder.
    tl::test::makeFile(folder.path(QStringLiteral("clip.mp4")));
    const OpenFile open = openWithController(folder.path(from));
    open.controller->types = TLOpenTypes(types);
    // Counted after the starting file is open, so that a refused step must leave the number
    // exactly as it is here.
    const int documentsBefore = TLDocumentController::sharedDocumentController()->documentCount();

    open.controller->performAction(next ? TLAction::openNextFile : TLAction::openPreviousFile, nullptr);

    // The folder is walked on a worker: nothing happens before it reports back.
    QCOMPARE(open.controller->beeps, 0);
    QVERIFY(open.controller->notes.isEmpty());
    if (opens.isEmpty()) {
        // The polling macro runs the event loop, which lets the worker's answer arrive; a plain
        // comparison would still see 0 beeps.
        QTRY_COMPARE(open.controller->beeps, 1);
        QCOMPARE(TLDocumentController::sharedDocumentController()->documentCount(), documentsBefore);
    } else {
        QTRY_VERIFY(openDocument(folder.path(opens)));
        QCOMPARE(open.controller->beeps, 0);
        // The cast succeeds only for a document made from the registered test class, whose
        // recorder gives access to the new window.
        auto *opened = dynamic_cast<TestDocument *>(openDocument(folder.path(opens)));
        QVERIFY(opened);
        QVERIFY(opened->recorder() && opened->recorder()->window()->isVisible());
        // Since the file went to a new window, the window that asked must still hold its own
        // document.
        QCOMPARE(open.controller->document(), open.document);
    }
    QCOMPARE(open.controller->notes, told.isEmpty() ? QStringList() : QStringList{told});
}

void TLDocumentWindowControllerTest::nextFileAfterTheWindowWentOpensNothing()
{
    const RegisteredTestClasses classes;
    WindowCollaborators collaborators;
    const PictureFolder folder;
    const OpenFile open = openWithController(folder.path(QStringLiteral("a.png")));
    const int documentsBefore = TLDocumentController::sharedDocumentController()->documentCount();

    open.controller->openNextFile(nullptr);
    // Deleted right after the request, before the test returns to the event loop, so the walk's
    // answer finds its controller gone. It must neither touch the controller nor open b.png.
    delete open.controller;

    // Time for the walk to end and for anything it would still answer to arrive.
    QTest::qWait(300);
    QVERIFY(!openDocument(folder.path(QStringLiteral("b.png"))));
    QCOMPARE(TLDocumentController::sharedDocumentController()->documentCount(), documentsBefore);
}

// The keys column lists what survives of the ten remembered entries. A new window loses the three
// toolbar entries and keeps seven. In place, the frame, full screen and scrolling entries go too,
// which leaves the rotation alone.
void TLDocumentWindowControllerTest::rememberedStateLosesWindowKeys_data()
{
    QTest::addColumn<bool>("inPlace");
    QTest::addColumn<QStringList>("keys");

    // Whatever comes, the toolbar stays as it is; in place the window keeps its frame too.
    QTest::newRow("in place") << true << QStringList{TLWindowStateRotationKey};
    QTest::newRow("new window") << false
                                << QStringList{TLWindowStateContentSizeKey, TLWindowStateImageContentSizeKey,
                                               TLWindowStateFullScreenKey, TLWindowStateRotationKey,
                                               TLWindowStateRestoresScrollingKey, TLWindowStateScrollPositionKey,
                                               TLWindowStateTopLeftKey};
}

void TLDocumentWindowControllerTest::rememberedStateLosesWindowKeys()
{
    QFETCH(bool, inPlace);
    QFETCH(QStringList, keys);
    TLPreferences::setInt(inPlace ? 2 : 3, OpenInPlace);
    const RegisteredTestClasses classes;
    WindowCollaborators collaborators;
    collaborators.rememberedState = QVariantMap{
        {TLWindowStateTopLeftKey, "{10, 20}"}, {TLWindowStateContentSizeKey, "{30, 40}"},
        {TLWindowStateImageContentSizeKey, "{30, 40}"}, {TLWindowStateFullScreenKey, true},
        {TLWindowStateRestoresScrollingKey, true}, {TLWindowStateScrollPositionKey, "{1, 2}"},
        {TLWindowStateToolbarVisibleKey, false}, {TLWindowStateToolbarDisplayModeKey, qint64(2)},
        {TLWindowStateToolbarSizeModeKey, qint64(1)}, {TLWindowStateRotationKey, qint64(90)}};
    const PictureFolder folder;
    const OpenFile open = openWithController(folder.path(QStringLiteral("a.png")));
    // A guarded pointer, because replacing the document in place may delete it; the pointer then
    // turns null instead of dangling. The check below accepts either a deleted document or a
    // closed one.
    const QPointer<platform::Document> previous = open.document;

    open.controller->openNextFile(nullptr);

    QTRY_VERIFY(openDocument(folder.path(QStringLiteral("b.png"))));
    platform::Document *opened = openDocument(folder.path(QStringLiteral("b.png")));
    // In place the state is applied to the controller that was already there, otherwise to the
    // controller of the newly opened document.
    const RecordingWindowController *applied =
        inPlace ? open.controller : static_cast<TestDocument *>(opened)->recorder();
    QCOMPARE(applied->appliedStates.size(), 1);
    QStringList appliedKeys = applied->appliedStates.first().keys();
    // A map returns its keys ordered by their text, while the rows list them by constant name, so
    // both lists are sorted before comparing.
    appliedKeys.sort();
    keys.sort();
    QCOMPARE(appliedKeys, keys);
    // The application's in-place marker must be back at 0 once the open is done, or a later open
    // could be taken for one in place.
    QCOMPARE(TLApplication::sharedApplication()->openingInPlace(), 0);
    if (inPlace) {
        // The window stays and takes the new document; the old one is gone.
        QCOMPARE(open.controller->document(), opened);
        QCOMPARE(opened->windowForSheet(), open.window);
        QVERIFY(!previous || previous->isClosed());
    } else {
        QCOMPARE(open.controller->document(), open.document);
    }
}

void TLDocumentWindowControllerTest::failedOpenInPlaceResetsOpeningInPlace()
{
    TLPreferences::setInt(2, OpenInPlace);
    const RegisteredTestClasses classes;
    WindowCollaborators collaborators;
    const PictureFolder folder;
    const OpenFile open = openWithController(folder.path(QStringLiteral("a.png")));
    // Set after a.png has been opened, so that the failure hits the step to b.png and not the
    // setup.
    TestDocument::failReading = true;
    // A value other than 0 makes the reset visible: starting from 0, the check below would pass
    // even if the failed open changed nothing.
    TLApplication::sharedApplication()->setOpeningInPlace(7);

    open.controller->openNextFile(nullptr);

    QTRY_COMPARE(TLApplication::sharedApplication()->openingInPlace(), 0);
    QCOMPARE(open.controller->document(), open.document);
    QVERIFY(!openDocument(folder.path(QStringLiteral("b.png"))));
}

// An errorType of 0 means that nothing may be logged. A taken name or a read-only folder logs an
// error without a beep, while an absent destination beeps without logging.
void TLDocumentWindowControllerTest::moveFileToFolder_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<int>("errorType");
    QTest::addColumn<bool>("follows");
    QTest::addColumn<int>("beeps");

    QTest::newRow("moved, the document follows") << "" << 0 << true << 0;
    QTest::newRow("name taken") << "taken" << int(TLError::MoveTargetExists) << false << 0;
    QTest::newRow("read-only folder") << "read-only" << int(TLError::DestinationReadOnly) << false << 0;
    QTest::newRow("no such destination") << "no folder" << 0 << false << 1;
    QTest::newRow("destination folder gone") << "folder gone" << 0 << false << 1;
}

void TLDocumentWindowControllerTest::moveFileToFolder()
{
    QFETCH(QString, setup);
    QFETCH(int, errorType);
    QFETCH(bool, follows);
    QFETCH(int, beeps);
    // The superuser is not held back by permission bits, so the move would succeed and the row
    // would prove nothing.
    if (setup == QLatin1String("read-only") && ::geteuid() == 0)
        QSKIP("root writes into read-only folders");
    const RegisteredTestClasses classes;
    WindowCollaborators collaborators;
    QTemporaryDir root;
    const QString path = writeImage(root.filePath(QStringLiteral("a.png")));
    const QString folder = root.filePath(QStringLiteral("Keep"));
    QVERIFY(QDir().mkpath(folder));
    // The menu item's tag is an index into this list: 1 picks the folder Keep, and 0 picks the
    // empty entry used by the row without a destination.
    collaborators.destinationFolders = {QString(), folder};
    if (setup == QLatin1String("taken"))
        tl::test::makeFile(folder + QStringLiteral("/a.png"));
    if (setup == QLatin1String("read-only"))
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
    if (setup == QLatin1String("folder gone"))
        QVERIFY(QDir(folder).removeRecursively());
    const OpenFile open = openWithController(path);
    // Cleared after opening, so a message found later comes from the move and not from the setup
    // or an earlier test.
    TLLogPanelController::sharedInstance()->clear();
    QObject owner;

    open.controller->moveFileToFolder(menuItem(TLAction::moveFileToFolder, setup == QLatin1String("no folder") ? 0 : 1,
                                               &owner));
    // Write permission returns before the checks, because a failed check leaves the function at
    // once and the temporary folder could not then be emptied. Where the folder is already gone
    // this call just fails, and its result is ignored.
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // After a move the document must point at the new place and the old path must be empty; in all
    // other rows both stay as they were.
    QCOMPARE(open.document->filePath(), follows ? folder + QStringLiteral("/a.png") : path);
    QCOMPARE(QFile::exists(path), !follows);
    QCOMPARE(open.controller->beeps, beeps);
    QCOMPARE(lastLogMessage(),
             errorType ? TLError::localizedDescription(TLError::errorWithType(errorType, path)) : QString());
}

void TLDocumentWindowControllerTest::labelAndRatingShowBezelAndAnnounce()
{
    QTemporaryDir root;
    const QString path = writeImage(root.filePath(QStringLiteral("a.png")));
    TL_REQUIRE_ATTRIBUTES(path);
    const RegisteredTestClasses classes;
    const OpenFile open = openWithController(path);
    int announced = 0;
    // Observes the thumbnail object of this one document and counts each change, so every label or
    // rating command can be shown to announce exactly once.
    platform::NotificationCenter::defaultCenter()->addObserver(
        this, QStringLiteral("TLThumbnailChanged"), open.document->thumbnailObject(), [&](const platform::Notification &) { ++announced; });
    QObject owner;
    platform::MenuItem *red = menuItem(TLAction::setFileLabel, 2, &owner);
    // The bezel is shared, so it is hidden first; otherwise one left visible earlier would satisfy
    // the check after the command.
    TLBezel::hideShared();

    open.controller->setFileLabel(red);
    QVERIFY(TLTagCollection::tagCollectionWithFileAtPath(path).containsLabel(2));
    QVERIFY(TLBezel::sharedInstance()->window() && TLBezel::sharedInstance()->window()->isVisible());
    // Validation does two things: its result enables the item, and as a side effect it sets the
    // check mark from the file's present labels or rating. The state is therefore read after this
    // call.
    QVERIFY(open.controller->validateMenuItem(red));
    QCOMPARE(red->state(), platform::MenuItem::State::On);
    QCOMPARE(announced, 1);

    // The same label again takes it away.
    open.controller->setFileLabel(red);
    QVERIFY(!TLTagCollection::tagCollectionWithFileAtPath(path).containsLabel(2));
    open.controller->validateMenuItem(red);
    QCOMPARE(red->state(), platform::MenuItem::State::Off);
    QCOMPARE(announced, 2);

    TLBezel::hideShared();
    platform::MenuItem *four = menuItem(TLAction::setFileRating, 4, &owner);
    platform::MenuItem *three = menuItem(TLAction::setFileRating, 3, &owner);
    open.controller->setFileRating(four);
    QCOMPARE(TLRating::ratingForFileAtPath(path), qint8(4));
    QVERIFY(TLBezel::sharedInstance()->window()->isVisible());
    // The stars show light on the bezel's dark plate, as its text does.
    const QImage stars = TLBezel::sharedInstance()->imageView()->pixmap().toImage();
    int starPixels = 0;
    for (int y = 0; y < stars.height(); ++y) {
        for (int x = 0; x < stars.width(); ++x) {
            const QColor pixel = stars.pixelColor(x, y);
            // Skips transparent and faint pixels, such as soft edges, whose colour says little
            // about how the star looks.
            if (pixel.alphaF() < 0.4f)
                continue;
            ++starPixels;
            QVERIFY2(pixel.lightness() > 200, qPrintable(QStringLiteral("dark star pixel at %1,%2").arg(x).arg(y)));
        }
    }
    // Without this count an empty image would pass, since the loop would then find no pixel to
    // judge.
    QVERIFY(starPixels > 100);
    open.controller->validateMenuItem(four);
    open.controller->validateMenuItem(three);
    QCOMPARE(four->state(), platform::MenuItem::State::On);
    // A rating is one value, so an item is checked when its tag equals it; 3 stays off at a rating
    // of 4.
    QCOMPARE(three->state(), platform::MenuItem::State::Off);
    QCOMPARE(announced, 3);
    QCOMPARE(open.controller->beeps, 0);
    // The handler refers to the local counter, so it must be gone before the function returns.
    platform::NotificationCenter::defaultCenter()->removeObserver(this);
    TLBezel::hideShared();
}

void TLDocumentWindowControllerTest::fileIconCarriesTheFile()
{
    const RegisteredTestClasses classes;
    // Windows carry the icon where they show the program's main menu.
    // The program's own main menu is put back after: the application lets it go at its end.
    platform::Menu *const programMenu = platform::Application::shared()->mainMenu();
    platform::Menu mainMenu;
    platform::Application::shared()->setMainMenu(&mainMenu);
    // Declared after the local menu, so it runs before that menu is destroyed and the application
    // is not left pointing at a dead one.
    const auto restore = qScopeGuard([programMenu] { platform::Application::shared()->setMainMenu(programMenu); });
    const PictureFolder folder;
    const OpenFile open = openWithController(folder.path(QStringLiteral("a.png")));
    open.controller->installFileIcon();
    // The second call must reuse the first icon; the count of child icons below would otherwise be
    // 2.
    open.controller->installFileIcon();
    auto *icon = qobject_cast<TLDocumentFileIcon *>(open.window->menuBar()->cornerWidget(Qt::TopRightCorner));
    QVERIFY(icon);
    QCOMPARE(open.window->findChildren<TLDocumentFileIcon *>().size(), 1);
    QCOMPARE(icon->filePath(), folder.path(QStringLiteral("a.png")));
    // The caller owns the data returned by mimeData, hence the unique pointer. It holds the file
    // as a local URL, the form other programs accept in a drop.
    const std::unique_ptr<QMimeData> data(icon->mimeData());
    QCOMPARE(data->urls(), QList<QUrl>{QUrl::fromLocalFile(folder.path(QStringLiteral("a.png")))});

    // It follows the document's file, as the title does.
    open.document->setFilePath(folder.path(QStringLiteral("b.png")));
    open.controller->synchronizeWindowTitleWithDocumentName();
    QCOMPARE(icon->filePath(), folder.path(QStringLiteral("b.png")));

    // Without a file there is nothing to drag.
    const OpenFile untitled = openWithController(QString());
    untitled.controller->installFileIcon();
    auto *none = qobject_cast<TLDocumentFileIcon *>(untitled.window->menuBar()->cornerWidget(Qt::TopRightCorner));
    QVERIFY(none);
    QVERIFY(none->filePath().isEmpty());
    QVERIFY(!std::unique_ptr<QMimeData>(none->mimeData()));
}

void TLDocumentWindowControllerTest::commandsNeedAFile()
{
    const RegisteredTestClasses classes;
    WindowCollaborators collaborators;
    QObject owner;
    // An empty path gives a window whose document has no file.
    const OpenFile untitled = openWithController(QString());
    for (const QString &action : {TLAction::moveFileToFolder, TLAction::openNextFile, TLAction::showQuickLookPopover,
                                  TLAction::setFileLabel, TLAction::setFileRating, TLAction::slideshowWithParentFolder})
        QVERIFY2(!untitled.controller->validateMenuItem(menuItem(action, 0, &owner)), qPrintable(action));
    // Validation guards the menus alone, so the commands are also run directly. Each of the six
    // beeps once, which gives the total of 6.
    for (const QString &action : {TLAction::openNextFile, TLAction::openPreviousFile, TLAction::openParentFolder,
                                  TLAction::slideshowWithParentFolder, TLAction::setFileLabel, TLAction::setFileRating})
        untitled.controller->performAction(action, nullptr);
    QCOMPARE(untitled.controller->beeps, 6);
    // Moving without a file does nothing at all.
    untitled.controller->moveFileToFolder(nullptr);
    QCOMPARE(untitled.controller->beeps, 6);

    const PictureFolder folder;
    const OpenFile open = openWithController(folder.path(QStringLiteral("b.png")));
    collaborators.slideshowRunning = true;
    QVERIFY(open.controller->validateMenuItem(menuItem(TLAction::openNextFile, 0, &owner)));
    // A running slideshow disables starting another but leaves stepping to the next file
    // available, as the line before shows.
    QVERIFY(!open.controller->validateMenuItem(menuItem(TLAction::slideshowWithParentFolder, 0, &owner)));
    open.controller->openParentFolder(nullptr);
    QVERIFY(collaborators.calls.contains(QStringLiteral("browseFolders")));
    QCOMPARE(collaborators.panelFolders, QStringList{folder.root.path()});
    // Tags other than previous, folder and next do nothing.
    QObject navigation;
    // popoversToggle uses tag 1 for the folder; 3 lies outside the known tags, so neither a beep
    // nor a popover may follow.
    navigation.setProperty("tag", 3);
    open.controller->handleNavigationGroup(&navigation);
    QCOMPARE(open.controller->beeps, 0);
    QVERIFY(!open.controller->quickLook());
}

void TLDocumentWindowControllerTest::fullScreenTimerScheduledOnce()
{
    const RegisteredTestClasses classes;
    const OpenFile open = openWithController(QString());
    TLDocumentWindowController *controller = open.controller;

    controller->setWantsFullScreen(true);
    controller->takeFullScreenAfterDelay();
    // Guarded, so a timer that was deleted and replaced would show as null here instead of leaving
    // a dangling address to compare.
    const QPointer<QTimer> timer = controller->fullScreenTimer();
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), TLDocumentWindowController::fullScreenDelayMilliseconds);
    // Starting the delay uses up the wish. It is set again before the second call, which must join
    // the running timer and not add another.
    QVERIFY(!controller->wantsFullScreen());
    controller->setWantsFullScreen(true);
    controller->takeFullScreenAfterDelay();
    QCOMPARE(controller->fullScreenTimer(), timer.data());
    QCOMPARE(controller->findChildren<QTimer *>().size(), 1);

    // While the application takes several windows full screen, the request waits once more.
    TLApplication::sharedApplication()->setTakingWindowsFullScreen(true);
    // Called directly instead of waiting for the timer. While the flag is set the request is put
    // off with an active timer; once it is cleared, the same call takes the window full screen and
    // drops the timer.
    controller->takeFullScreen();
    QVERIFY(!open.window->isFullScreen());
    QVERIFY(controller->fullScreenTimer() && controller->fullScreenTimer()->isActive());
    TLApplication::sharedApplication()->setTakingWindowsFullScreen(false);
    controller->takeFullScreen();
    QVERIFY(open.window->isFullScreen());
    QVERIFY(!controller->fullScreenTimer());

    // A window that wants full screen asks once it comes to the front; closing it cancels.
    const OpenFile other = openWithController(QString());
    // Hidden first, so that ordering it to the front is a real appearance, which is what starts
    // the delay.
    other.window->hide();
    other.controller->setWantsFullScreen(true);
    other.window->makeKeyAndOrderFront();
    QVERIFY(other.controller->fullScreenTimer() && other.controller->fullScreenTimer()->isActive());
    other.window->close();
    QVERIFY(!other.controller->fullScreenTimer());
}

void TLDocumentWindowControllerTest::restorationRoundTrip()
{
    const RegisteredTestClasses classes;
    QTemporaryDir root;
    const OpenFile open = openWithController(writeImage(root.filePath(QStringLiteral("a.png"))));
    open.controller->stateToSave = QVariantMap{{TLWindowStateRotationKey, qint64(90)}, {TLWindowStateZoomKey, 2.0}};
    QVariantMap record;
    // Writes two things into the record: a bookmark of the document's file and the window state.
    // The identifier checked below must be set too, as a platform needs it to match a saved record
    // to a window.
    open.controller->encodeRestorableState(record);
    QVERIFY(record.contains(TLDocumentWindowController::documentBookmarkRestorationKey));
    QVERIFY(!open.window->restorationIdentifier().isEmpty());

    // A bare controller with no document shows that the state travels through the record alone.
    RecordingWindowController restored;
    restored.restoreState(record);
    QCOMPARE(restored.appliedStates, QList<QVariantMap>{open.controller->stateToSave});
    // Stored data that is no window state applies nothing.
    restored.restoreState({{TLDocumentWindowController::windowStateRestorationKey, QByteArray("junk")}});
    // The count stays at 1, the earlier valid state, so the unreadable bytes were dropped without
    // applying even an empty state.
    QCOMPARE(restored.appliedStates.size(), 1);
}

void TLDocumentWindowControllerTest::popoversToggle()
{
    const RegisteredTestClasses classes;
    WindowCollaborators collaborators;
    const PictureFolder folder;
    const OpenFile open = openWithController(folder.path(QStringLiteral("a.png")));
    auto *content = new QWidget;
    open.window->setCentralWidget(content);
    content->resize(200, 100);

    // Without a toolbar the info popover points at the top-right corner of the content.
    open.controller->showInfoPopover(nullptr);
    QCOMPARE(open.controller->infoPopover(), &collaborators.infoPopover);
    QCOMPARE(collaborators.anchorView, content);
    // For content 200 wide the anchor is a 2 by 2 square at x = 200 - 13 = 187, just inside the
    // top edge.
    QCOMPARE(collaborators.anchorRect, QRect(187, 2, 2, 2));
    // A second call while the popover is shown closes it, and the controller then reports none.
    open.controller->showInfoPopover(nullptr);
    QVERIFY(!open.controller->infoPopover());

    QObject navigation;
    navigation.setProperty("tag", 1);
    open.controller->handleNavigationGroup(&navigation);
    QCOMPARE(open.controller->quickLook(), &collaborators.folderPopover);
    QCOMPARE(collaborators.popoverFolder, folder.root.path());
    // A click on another file closes the popover at once and opens the file.
    open.controller->quickLookItemClicked({{QStringLiteral("path"), folder.path(QStringLiteral("c.png"))}});
    // Checked without polling: a clicked item already carries its path, so no folder walk comes
    // first.
    QVERIFY(openDocument(folder.path(QStringLiteral("c.png"))));
    QCOMPARE(collaborators.closed, (QStringList{QStringLiteral("info"), QStringLiteral("folder")}));
    // The entries match the order of closing: the info popover was toggled away with animation,
    // the folder popover closed without it.
    QCOMPARE(collaborators.closedAnimated, (QList<bool>{true, false}));
    // An item with no path has nothing to open and is answered with a beep.
    open.controller->quickLookItemClicked({});
    QCOMPARE(open.controller->beeps, 1);
}
