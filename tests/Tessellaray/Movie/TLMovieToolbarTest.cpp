/*
 * Checks the toolbar of a movie window: its groups send commands by tag, its items are enabled
 * like the matching menu commands, and the option key changes what some clicks do. Tests open
 * generated movies through the shared MovieWindows helper, find items by identifier with itemOf
 * and controlOf, act on them as a click or a menu would, and read the result from the controller.
 * initTestCase sets the player output and the fake screen before a window opens. Documents without
 * a file are built on the stack and closed by the test that made them.
 */
#include "tests/Tessellaray/Movie/TLMovieToolbarTest.h"

#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Screens/Screen.h"
#include "Platform/Toolbars/SegmentedControl.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentWindow.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLToolbar.h"
#include "Tessellaray/Source/Image/TLExternalViewersService.h"
#include "Tessellaray/Source/Image/TLZoomSheetController.h"
#include "Tessellaray/Source/Metadata/TLInfoPopover.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieToolbar.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieToolbarItem.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"
#include "tests/Support/TestMovies.h"
#include "tests/Support/WindowInput.h"
#include "tests/Tessellaray/Movie/MovieWindows.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QScopeGuard>
#include <QTest>
#include <QToolButton>

#include <memory>

using platform::Rect;
using platform::SegmentedControl;

namespace {

// Searches the window's toolbar in order and gives null when no item has the identifier.
platform::ToolbarItem *itemOf(const TLMovieController *controller, const QString &identifier)
{
    for (platform::ToolbarItem *item : controller->toolbar()->items()) {
        if (item->itemIdentifier() == identifier)
            return item;
    }
    return nullptr;
}

// Null both when the item is missing and when its view is no segmented control, so the tests
// verify the result before they click.
SegmentedControl *controlOf(const TLMovieController *controller, const QString &identifier)
{
    platform::ToolbarItem *item = itemOf(controller, identifier);
    return item ? qobject_cast<SegmentedControl *>(item->view()) : nullptr;
}

// Enabled as the toolbar shows it: the item, its view and its menu form agree.
bool enabledItem(const TLMovieController *controller, const QString &identifier)
{
    // A missing item reads as disabled. An item that is found must have a view, while its menu
    // form may be absent.
    platform::ToolbarItem *item = itemOf(controller, identifier);
    if (!item)
        return false;
    const bool enabled = item->isEnabled();
    // Returns the opposite of the item's own state when its view or menu form differs: an enabled
    // item with a disabled view reads as false, so a test that expects it enabled fails.
    if (item->view()->isEnabled() != enabled ||
        (item->menuFormRepresentation() && item->menuFormRepresentation()->isEnabled() != enabled))
        return !enabled;
    return enabled;
}

// Makes a sender that carries nothing but a tag, and the caller owns it. Passing get() of the
// temporary within a call is enough, since the temporary lives until the whole expression has been
// evaluated.
std::unique_ptr<platform::MenuItem> tagged(int tag)
{
    auto item = std::make_unique<platform::MenuItem>();
    item->setTag(tag);
    return item;
}

// A movie window whose beeps are counted.
class BeepingMovieController : public TLMovieController
{
public:
    int beeps = 0;

protected:
    // Replaces the sound by a count, so a test can tell a refused command from one that silently
    // did nothing.
    void beep() override { ++beeps; }
};

} // namespace

// Constructor and destructor are defined here, where MovieWindows is a complete type, as the
// deletion through m_windows requires.
TLMovieToolbarTest::TLMovieToolbarTest() = default;
TLMovieToolbarTest::~TLMovieToolbarTest() = default;

void TLMovieToolbarTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    TLApplication::initializeClass();
    // Set before the first document is made, so that the players of these windows start without
    // output.
    TLMovieDocument::setPlayerOutput(platform::MoviePlayer::Output::None);
    // A fixed screen of 1440 x 900 with 878 in the second rectangle's height keeps sizes and zooms
    // independent of the display the tests run on.
    platform::Screen::setFakeScreens({platform::Screen(Rect(0, 0, 1440, 900), Rect(0, 0, 1440, 878))});
    m_windows = std::make_unique<tl::test::MovieWindows>(m_folder.path());
}

void TLMovieToolbarTest::cleanupTestCase()
{
    // The windows go first, while the screen they were opened on is still in place.
    m_windows.reset();
    platform::Screen::setFakeScreens({});
}

void TLMovieToolbarTest::groupsSendTheCommandOfTheirTag_data()
{
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("tag");
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("flippedHorizontal");
    QTest::addColumn<bool>("flippedVertical");
    // One of "same", "smaller", "bigger" and "full"; the test takes any other word as "full".
    QTest::addColumn<QString>("zoom");
    // A tag and its negative are counterparts in the transform group: 1 and -1 turn left and
    // right, 2 and -2 flip horizontally and vertically. The size group counts from 0, so 0 is a
    // command there and nothing here.
    const QString transform = TLMovieAction::handleTransformationGroup;
    const QString size = TLMovieAction::handleSizeGroup;
    // A movie's quarter turns count clockwise.
    QTest::newRow("transform 1: rotate left") << transform << 1 << -90 << false << false << "same";
    QTest::newRow("transform 2: flip horizontally") << transform << 2 << 0 << true << false << "same";
    QTest::newRow("transform -1: rotate right") << transform << -1 << 90 << false << false << "same";
    QTest::newRow("transform -2: flip vertically") << transform << -2 << 0 << false << true << "same";
    QTest::newRow("transform 0: nothing") << transform << 0 << 0 << false << false << "same";
    QTest::newRow("size 0: smaller") << size << 0 << 0 << false << false << "smaller";
    QTest::newRow("size 1: actual size") << size << 1 << 0 << false << false << "full";
    QTest::newRow("size 2: bigger") << size << 2 << 0 << false << false << "bigger";
    QTest::newRow("size 3: nothing") << size << 3 << 0 << false << false << "same";
}

void TLMovieToolbarTest::groupsSendTheCommandOfTheirTag()
{
    QFETCH(QString, action);
    QFETCH(int, tag);
    QFETCH(int, rotation);
    QFETCH(bool, flippedHorizontal);
    QFETCH(bool, flippedVertical);
    QFETCH(QString, zoom);
    TLMovieController *controller = m_windows->open(QStringLiteral("groups.mp4"), 640, 480, 1, false);
    QVERIFY(controller);
    // All rows name the same movie, so turns, flips and zoom are brought to a known state before
    // the command is sent.
    controller->geometry()->removeTransformations(nullptr);
    // Half size leaves room to shrink and to grow, and it differs from actual size, so a command
    // that did nothing would fail the "full" row.
    controller->geometry()->setZoomPercent(0.5f);
    // Read back instead of taken as 0.5, so the comparisons rest on the zoom actually in effect.
    const float before = controller->geometry()->currentZoom();
    // As the menu form of a group sends it: a menu item with the segment's tag.
    QVERIFY(controller->performAction(action, tagged(tag).get()));
    // Counted from no rotation, so one turn to the left gives -90 and one to the right 90.
    QCOMPARE(controller->geometry()->transform().rotation(), rotation);
    QCOMPARE(controller->geometry()->transform().flippedHorizontal(), flippedHorizontal);
    QCOMPARE(controller->geometry()->transform().flippedVertical(), flippedVertical);
    // Turns and flips must leave the zoom exactly as it was, and so must a tag that stands for
    // nothing.
    const float after = controller->geometry()->currentZoom();
    if (zoom == QLatin1String("same"))
        QCOMPARE(after, before);
    else if (zoom == QLatin1String("smaller"))
        QVERIFY(after < before);
    else if (zoom == QLatin1String("bigger"))
        QVERIFY(after > before);
    else
        QCOMPARE(after, 1.0f);
}

void TLMovieToolbarTest::optionKeyAsksForAZoomOrFillsTheScreen()
{
    TLMovieController *controller = m_windows->open(QStringLiteral("option.mp4"), 320, 240, 1, false);
    QVERIFY(controller);
    controller->geometry()->setZoomPercent(0.5f);
    SegmentedControl *size = controlOf(controller, TLMovieToolbarItem::sizeGroupIdentifier);
    QVERIFY(size);
    {
        // The key counts as held until the end of this block, which makes the click after the
        // block a plain one.
        const tl::test::OptionKey held;
        size->buttonForSegment(1)->click();
        // With the key held, the middle segment asks for a zoom in a sheet, a child of the window,
        // and the zoom itself stays at 0.5 until the sheet is answered.
        auto *sheet = controller->window()->findChild<TLZoomSheetController *>();
        QVERIFY(sheet);
        QCOMPARE(controller->geometry()->currentZoom(), 0.5f);
        // Ended before the next click, which then meets a window without a sheet.
        sheet->cancel(nullptr);

        // Filling the screen takes the small movie past twice its size.
        size->buttonForSegment(2)->click();
        // On the fake screen the movie could grow to 1440 / 320 = 4.5 times in width and 878 /
        // 240, about 3.7 times, in height, so more than 2 is left even after the window's own
        // parts take their share.
        const float filled = controller->geometry()->currentZoom();
        QVERIFY(filled > 2.0f);
        // Smaller stays smaller with the key held.
        size->buttonForSegment(0)->click();
        QVERIFY(controller->geometry()->currentZoom() < filled);
    }
    // Without the key the same segment goes straight to actual size and asks nothing.
    size->buttonForSegment(1)->click();
    QCOMPARE(controller->geometry()->currentZoom(), 1.0f);
}

void TLMovieToolbarTest::optionKeySwapsTheTransformGroup()
{
    TLMovieController *controller = m_windows->open(QStringLiteral("swap.mp4"), 320, 240, 1, false);
    QVERIFY(controller);
    controller->geometry()->removeTransformations(nullptr);
    auto *item =
        qobject_cast<TLMovieToolbarItem *>(itemOf(controller, TLMovieToolbarItem::transformGroupIdentifier));
    SegmentedControl *transform = controlOf(controller, TLMovieToolbarItem::transformGroupIdentifier);
    QVERIFY(item && transform);
    // Checks that a segment and its entry in the menu form carry the same tag, since either can
    // send the command. Icons are compared as images drawn at 16 x 16, because QIcon has no
    // comparison of its own. A failed check leaves only the lambda, not the test.
    const auto segmentsAre = [&](const char *rotate, int rotateTag, const char *flip, int flipTag) {
        QCOMPARE(transform->tagForSegment(0), rotateTag);
        QCOMPARE(transform->tagForSegment(1), flipTag);
        QCOMPARE(transform->imageForSegment(0).pixmap(16, 16).toImage(),
                 TLToolbarItem::templateImage(QLatin1String(rotate)).pixmap(16, 16).toImage());
        QCOMPARE(transform->imageForSegment(1).pixmap(16, 16).toImage(),
                 TLToolbarItem::templateImage(QLatin1String(flip)).pixmap(16, 16).toImage());
        const platform::Menu *form = item->menuFormRepresentation()->submenu();
        QVERIFY(form);
        QCOMPARE(form->itemAtIndex(0)->tag(), rotateTag);
        QCOMPARE(form->itemAtIndex(1)->tag(), flipTag);
    };
    segmentsAre("RotateLeftTemplate", 1, "FlipHorizontalTemplate", 2);

    platform::NotificationCenter *center = platform::NotificationCenter::defaultCenter();
    // The group follows this notification, so the test needs no key held down: posting it with
    // true swaps tags, images and menu form together.
    center->post(TLOptionKeyStateChanged, nullptr, {{QStringLiteral("state"), true}});
    segmentsAre("RotateRightTemplate", -1, "FlipVerticalTemplate", -2);
    // The second segment now has the tag -2, so the same button that flips horizontally without
    // the key flips vertically.
    transform->buttonForSegment(1)->click();
    QVERIFY(controller->geometry()->transform().flippedVertical());
    // Posting false has to bring back the first set in full, and it leaves no swapped toolbar
    // behind for later tests.
    center->post(TLOptionKeyStateChanged, nullptr, {{QStringLiteral("state"), false}});
    segmentsAre("RotateLeftTemplate", 1, "FlipHorizontalTemplate", 2);
}

void TLMovieToolbarTest::itemsValidateAsTheirMenuItems_data()
{
    QTest::addColumn<QString>("movie");
    QTest::addColumn<bool>("picture"); // size, transform and contact sheet
    QTest::addColumn<bool>("file");    // navigation
    QTest::addColumn<bool>("length");  // tracks
    QTest::newRow("picture") << "picture" << true << true << true;
    // Sound alone: nothing to size, turn or put on a contact sheet.
    QTest::newRow("sound only") << "sound" << false << true << true;
    // A movie without a file has no folder to step through, and nothing in it.
    QTest::newRow("untitled") << "untitled" << false << false << false;
}

void TLMovieToolbarTest::itemsValidateAsTheirMenuItems()
{
    QFETCH(QString, movie);
    QFETCH(bool, picture);
    QFETCH(bool, file);
    QFETCH(bool, length);

    TLMovieController *controller = nullptr;
    // Built in each row but given a window only in the untitled one, which is why the guard looks
    // for window controllers before it closes the document.
    TLMovieDocument untitled;
    // Declared after the document and so run before its destructor, also when a failed check
    // returns early.
    const auto closeUntitled = qScopeGuard([&untitled] {
        if (!untitled.windowControllers().isEmpty())
            untitled.close();
    });
    if (movie == QLatin1String("picture")) {
        controller = m_windows->open(QStringLiteral("items.mp4"), 320, 240, 1, false);
    } else if (movie == QLatin1String("sound")) {
        // Generated once and used again when it is already in the folder.
        const QString soundPath = m_folder.filePath(QStringLiteral("sound.m4a"));
        QVERIFY(QFile::exists(soundPath) ||
                tl::test::makeMovie(soundPath, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                                                QStringLiteral("sine=frequency=440:duration=1")}));
        controller = m_windows->openFile(soundPath);
    } else {
        untitled.setFileType(QStringLiteral("mov"));
        untitled.makeWindowControllers();
        // value(0) gives null for an empty list where an index would be out of range, and the
        // check below then reports it.
        controller = qobject_cast<TLMovieController *>(untitled.windowControllers().value(0));
    }
    QVERIFY(controller);

    // Opening the movie is what validates the toolbar: nothing here asks it to.
    const QList<std::pair<QString, bool>> expected{{TLMovieToolbarItem::sizeGroupIdentifier, picture},
                                                   {TLMovieToolbarItem::transformGroupIdentifier, picture},
                                                   {TLMovieToolbarItem::createContactSheetIdentifier, picture},
                                                   {TLMovieToolbarItem::navigationGroupIdentifier, file},
                                                   {TLMovieToolbarItem::tracksIdentifier, length}};
    // The identifier is the failure message, as the loop would otherwise not tell which item was
    // wrong.
    for (const auto &[identifier, enabled] : expected)
        QVERIFY2(enabledItem(controller, identifier) == enabled, qPrintable(identifier));

    // The menus' commands of the same groups agree, the toolbar's menu form among them.
    for (const QString &action :
         {TLMovieAction::makeBigger, TLMovieAction::rotateLeft, TLMovieAction::createContactSheet}) {
        // A loose item with an action name is enough to ask the controller; no menu has to be
        // built or opened.
        platform::MenuItem command(QString(), action);
        QVERIFY2(controller->validateMenuItem(&command) == picture, qPrintable(action));
    }
    for (const QString &group : {TLMovieToolbarItem::sizeGroupIdentifier, TLMovieToolbarItem::transformGroupIdentifier}) {
        const platform::MenuItem *form = itemOf(controller, group)->menuFormRepresentation();
        QVERIFY(form && form->submenu());
        // The entries of the submenu are asked one by one, so each segment's command has to agree
        // with its group, not just the group's own item.
        for (platform::MenuItem *segment : form->submenu()->items())
            QVERIFY2(controller->validateMenuItem(segment) == picture, qPrintable(segment->title()));
    }
}

void TLMovieToolbarTest::itemsFollowCommandsAndFullScreen()
{
    TLMovieDocument untitled;
    untitled.setFileType(QStringLiteral("mov"));
    untitled.makeWindowControllers();
    // Closes the untitled document on every way out of the test, before its destructor runs.
    const auto closeUntitled = qScopeGuard([&untitled] { untitled.close(); });
    auto *empty = qobject_cast<TLMovieController *>(untitled.windowControllers().value(0));
    QVERIFY(empty);
    empty->window()->show();
    // The state before the paste: without it, the enabled item further down would prove nothing.
    QVERIFY(!enabledItem(empty, TLMovieToolbarItem::sizeGroupIdentifier));

    TLMovieController *source = m_windows->open(QStringLiteral("pasted.mp4"), 320, 240, 2, false);
    QVERIFY(source);
    // Selects the first second of the two, from 0 for 600/600, as the part to copy.
    source->movie()->setSelection({platform::MediaTime{0, 600, 0}, platform::MediaTime{600, 600, 0}});
    QVERIFY(source->view()->performAction(TLMovieAction::copy, nullptr));
    // Pasted as a menu command reaches the window: the movie now has a picture, and the
    // toolbar follows once the command has run.
    QVERIFY(platform::Application::shared()->sendAction(TLMovieAction::paste, empty->view(), nullptr));
    QVERIFY(empty->hasVideo());
    // Waits, because the toolbar is validated after the command, while the picture is there as
    // soon as the paste returns. Once the size group is enabled that validation has run, so the
    // transform group is checked without a wait.
    QTRY_VERIFY(enabledItem(empty, TLMovieToolbarItem::sizeGroupIdentifier));
    QVERIFY(enabledItem(empty, TLMovieToolbarItem::transformGroupIdentifier));
    // Empties the clipboard so that a later test cannot meet the copied movie there.
    QGuiApplication::clipboard()->clear();

    // Full screen has no window size to change; turning still works.
    auto *window = qobject_cast<TLDocumentWindow *>(source->window());
    QVERIFY(window);
    window->show();
    window->toggleFullScreen(nullptr);
    QTRY_VERIFY(window->isInFullScreen());
    // A second wait, since the toolbar may follow the window's state a little later. The size
    // group going off shows that it has been validated in full screen, so the transform group's
    // state on the next line is a current one.
    QTRY_VERIFY(!enabledItem(source, TLMovieToolbarItem::sizeGroupIdentifier));
    QVERIFY(enabledItem(source, TLMovieToolbarItem::transformGroupIdentifier));
    // Goes back and waits again: the size group must be enabled once more, and the window is
    // hidden only after it has left full screen.
    window->toggleFullScreen(nullptr);
    QTRY_VERIFY(!window->isInFullScreen());
    QTRY_VERIFY(enabledItem(source, TLMovieToolbarItem::sizeGroupIdentifier));
    window->hide();
}

void TLMovieToolbarTest::tracksItemOpensTheTrackMenu()
{
    TLMovieController *controller = m_windows->open(QStringLiteral("tracks.mp4"), 160, 120, 1, true);
    QVERIFY(controller);
    SegmentedControl *tracks = controlOf(controller, TLMovieToolbarItem::tracksIdentifier);
    QVERIFY(tracks);
    // The segment must hold the very menu that the movie toolbar fills, not a copy, or the entries
    // added on opening would not show up in it.
    platform::Menu *menu = tracks->menuForSegment(0);
    QCOMPARE(menu, controller->movieToolbar()->trackMenu());
    // Filled for this window when it opens.
    Q_EMIT menu->aboutToShow();
    // Looks for the entry by its action rather than its title or place. Should there be several
    // audio tracks, the last one found is kept.
    platform::MenuItem *audio = nullptr;
    for (platform::MenuItem *item : menu->items()) {
        if (item->actionName() == TLMovieAction::setAudioTrack)
            audio = item;
    }
    QVERIFY(audio);
    // The entry goes straight to this window's controller, and its tag names the track, here the
    // one being played.
    QCOMPARE(audio->target(), controller);
    QCOMPARE(audio->tag(), controller->tracks()->currentAudioTrack());
}

void TLMovieToolbarTest::openWithUsesTheViewerOrBeeps()
{
    // One viewer that opens movies and one whose application is gone.
    const QString viewer = m_folder.filePath(QStringLiteral("viewer.desktop"));
    QFile entry(viewer);
    QVERIFY(entry.open(QIODevice::WriteOnly));
    // The entry claims video/mp4, the type of the movie made below, and runs `true`, which exits
    // at once with success, so opening the movie with it shows nothing on screen.
    entry.write("[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\nMimeType=video/mp4;\n");
    // Closed so that the text is on disk before anything reads the entry.
    entry.close();
    // Answers from `paths` alone. With two paths, 0 and 1 are said to open any type and 7 none,
    // and value() keeps an index of 7 from reaching past the end of the list.
    struct Viewers : TLExternalViewersService
    {
        QStringList paths;
        QString viewerAtIndex(quint32 index) override { return paths.value(qsizetype(index)); }
        bool viewerCanOpenType(quint32 index, const QString &) override { return index < quint32(paths.size()); }
    } viewers;
    viewers.paths = {viewer, m_folder.filePath(QStringLiteral("gone.desktop"))};
    // Declared after `viewers`, so the replacement is gone before the object it points to.
    const TLService<TLExternalViewersService>::Replacement installed(&viewers);

    const QString path = m_folder.filePath(QStringLiteral("viewer.mp4"));
    QVERIFY(tl::test::makeTestMovie(path, 160, 120, QStringLiteral("25"), 1));
    // The cast relies on openFile giving back the controller it was handed; a null result stays
    // null and is caught below.
    auto *controller = static_cast<BeepingMovieController *>(m_windows->openFile(path, new BeepingMovieController));
    QVERIFY(controller);
    platform::MenuItem command(QStringLiteral("Viewer"), TLMovieAction::openWithApplication);
    QVERIFY(controller->validateMenuItem(&command));
    controller->openWithViewer(0);
    QCOMPARE(controller->beeps, 0);
    // This viewer is listed and said to open movies, but its desktop file does not exist, so the
    // attempt itself fails and beeps.
    controller->openWithViewer(1);
    QCOMPARE(controller->beeps, 1);
    // No viewer has this index, which beeps as well; the count runs on from 1 to 2.
    controller->openWithViewer(7);
    QCOMPARE(controller->beeps, 2);
    // The tag is the viewer's index. 7 is not below the two paths, so the command is refused
    // before it could beep.
    command.setTag(7);
    QVERIFY(!controller->validateMenuItem(&command));

    // A movie that was never saved has no file to hand over: nothing happens.
    TLMovieDocument untitled;
    untitled.setFileType(QStringLiteral("mov"));
    auto *empty = new BeepingMovieController;
    // Added by hand instead of through makeWindowControllers, so that the window is the one that
    // counts beeps.
    untitled.addWindowController(empty);
    empty->openWithViewer(0);
    QCOMPARE(empty->beeps, 0);
    // Back to the viewer that works, so the refusal can only come from the movie having no file.
    command.setTag(0);
    QVERIFY(!empty->validateMenuItem(&command));
    untitled.close();
}

void TLMovieToolbarTest::infoPopoverShowsTheMovieKinds()
{
    TLMovieController *controller = m_windows->open(QStringLiteral("info.mp4"), 160, 120, 1, true);
    QVERIFY(controller);
    // The info popover reads the window itself.
    std::unique_ptr<TLMetadataSource> owned;
    // The controller is converted to its metadata base so that both sides are pointers of one
    // type, and equality means the popover was given the window itself.
    QCOMPARE(TLInfoPopover::sourceForController(controller, owned), static_cast<TLMetadataSource *>(controller));
    const TLMetadataProviders providers = controller->metadataProviders();
    QVERIFY(providers.contains(QStringLiteral("File")));
    QVERIFY(providers.contains(QStringLiteral("AV")));
    // A generated movie tells of no place.
    QVERIFY(!providers.contains(QStringLiteral("Location")));
}
