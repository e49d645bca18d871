/*
 * Drives the folder popover from opening to closing against real files in a temporary folder. A
 * typical test writes small pictures, opens the popover beside an anchor widget, and then waits in
 * the event loop, because the folder is walked on a worker and the popover shows afterwards.
 * RecordingDelegate notes what the popover reports, and the two name helpers show which thumbnails
 * are waiting and which files the clients were asked for. The fake screen is state shared by the
 * whole process, so cleanup() removes it after each test. Popovers delete themselves some time
 * after closing, which is why QPointer is used to watch them go.
 */
#include "tests/Tessellaray/Metadata/TLFolderPopoverTest.h"

#include "Platform/CollectionView/Popover.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Screens/Screen.h"
#include "Tessellaray/Source/Core/TLService.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLOpenTypes.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLFolderPopover.h"
#include "Tessellaray/Source/Metadata/TLMetadataServices.h"
#include "Tessellaray/Source/Metadata/TLFolderPopoverDelegate.h"
#include "Tessellaray/Source/Metadata/TLFolderPopoverItem.h"
#include "Tessellaray/Source/Metadata/TLThumbnailClientController.h"
#include "Tessellaray/Source/Metadata/TLThumbnailCollectionView.h"
#include "tests/Platform/Images/TestImages.h"

#include <QFile>
#include <QPointer>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include <memory>

using platform::Rect;
using platform::Screen;

namespace {

// Records what the popover tells its owner.
struct RecordingDelegate : TLFolderPopoverDelegate
{
    // Paths of the chosen items, in the order of the clicks; a repeated choice would be listed
    // again.
    QStringList clicked;
    // Show and close notices share one list, so a comparison checks their order as well as their
    // presence.
    QStringList events;
    void quickLookItemClicked(const QVariantMap &item) override { clicked.append(item.value("path").toString()); }
    void quickLookWillShow() override { events.append("willShow"); }
    void quickLookDidShow() override { events.append("didShow"); }
    void quickLookWillClose() override { events.append("willClose"); }
    void quickLookDidClose() override { events.append("didClose"); }
};

// Returns false when the file cannot be opened or was written short. The QFile closes on return,
// so the data is on disk before a folder walk starts.
bool writeFile(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A fake screen whose window space is that high.
void useScreenWithWindowSpace(double height)
{
    // The inset is taken off at both the top and the bottom, so it is added back twice here: a
    // wanted height of 940 with an inset of 10 needs a visible area of 960. Without a shared
    // controller the inset counts as 0.
    const TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    const int inset = documents ? documents->screenInset() : 0;
    const double visible = height + 2 * inset;
    // The full frame is 40 higher than the visible area, so code that measured the wrong one of
    // the two would get different sizes.
    Screen::setFakeScreens({Screen(Rect(0, 0, 1600, visible + 40), Rect(0, 0, 1600, visible))});
}

// Names of the items still waiting for a thumbnail. They come in arranged order, not in the order
// they were asked for, so tests may compare the list directly.
QStringList queuedNames(const TLFolderPopover &popover)
{
    QStringList names;
    for (const TLFolderPopoverItem *item : popover.arrangedItems()) {
        if (item->thumbnailQueued())
            names.append(item->name());
    }
    return names;
}

// Collects the paths a client holds in both its pending and its queued requests, pending ones
// first. A test can then tell which client got a file without caring how far the request has come.
QStringList requestedPaths(const TLThumbnailClientController &client)
{
    QStringList paths;
    for (const QVariantMap &request : client.pendingRequests())
        for (const QVariant &item : request.value(QStringLiteral("items")).toList())
            paths.append(item.toMap().value(QStringLiteral("path")).toString());
    for (const QVariant &request : client.queuedRequests())
        for (const QVariant &item : request.toMap().value(QStringLiteral("items")).toList())
            paths.append(item.toMap().value(QStringLiteral("path")).toString());
    return paths;
}

} // namespace

// Qt Test calls this after each test function and each data row, also after a failure. Without it,
// tests that set no fake screen would inherit the size left by an earlier one.
void TLFolderPopoverTest::cleanup()
{
    Screen::clearFakeScreens();
}

// From one file on, the expected grids match a square root rounded up for the columns, at most 4,
// and then as many rows as needed, at most 3. Eleven files give 4 columns, and 11 / 4 rounded up
// gives 3 rows; 5000 files stay at 4 by 3.
void TLFolderPopoverTest::columnsAndRows_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<QSize>("grid");
    QTest::newRow("none: an empty grid") << 0 << QSize(0, 0);
    QTest::newRow("one") << 1 << QSize(1, 1);
    QTest::newRow("two in a row") << 2 << QSize(2, 1);
    QTest::newRow("three in a square") << 3 << QSize(2, 2);
    QTest::newRow("five: 3 by 2") << 5 << QSize(3, 2);
    QTest::newRow("nine") << 9 << QSize(3, 3);
    QTest::newRow("eleven") << 11 << QSize(4, 3);
    QTest::newRow("twelve and more: 4 by 3") << 12 << QSize(4, 3);
    QTest::newRow("many") << 5000 << QSize(4, 3);
}

void TLFolderPopoverTest::columnsAndRows()
{
    QFETCH(int, count);
    QFETCH(QSize, grid);
    QCOMPARE(TLFolderPopover::columnsAndRowsForCount(count), grid);
}

// The side is the thumbnail's own edge without the 20 of cell padding. The grid is the room the
// popover makes, so the empty folder expects 1 by 1 here although columnsAndRowsForCount(0) gives
// 0 by 0.
void TLFolderPopoverTest::sizesItselfForTheScreen_data()
{
    QTest::addColumn<double>("windowSpace");
    QTest::addColumn<int>("files");
    QTest::addColumn<int>("side");
    QTest::addColumn<QSize>("grid");
    // 940 high: 860 for three rows, and 3 x (256 + 20) + 20 = 848 fits where 288 would not.
    QTest::newRow("five pictures") << 940.0 << 5 << 256 << QSize(3, 2);
    QTest::newRow("a low screen: the smallest cells") << 300.0 << 2 << 64 << QSize(2, 1);
    QTest::newRow("no pictures: one empty cell's room") << 940.0 << 0 << 256 << QSize(1, 1);
}

void TLFolderPopoverTest::sizesItselfForTheScreen()
{
    QFETCH(double, windowSpace);
    QFETCH(int, files);
    QFETCH(int, side);
    QFETCH(QSize, grid);
    useScreenWithWindowSpace(windowSpace);
    QTemporaryDir folder;
    // With 0 files the loop writes nothing, and the reference file p0.png passed below does not
    // exist. The popover must still open then.
    for (int i = 0; i < files; ++i)
        QVERIFY(writeFile(folder.filePath(QStringLiteral("p%1.png").arg(i)),
                          tl::test::encoded(tl::test::quadrants(40, 30), QStringLiteral("public.png"))));
    QWidget anchor;
    anchor.resize(100, 30);
    anchor.show();
    RecordingDelegate delegate;
    // Held weakly because the popover deletes itself after closing; the last check waits for this
    // pointer to become null.
    QPointer<TLFolderPopover> popover =
        TLFolderPopover::quickLookFolder(folder.path(), std::nullopt, folder.filePath("p0.png"), &anchor, &delegate);
    QVERIFY(popover);
    // It shows once its folder has been walked on a worker.
    QVERIFY(delegate.events.isEmpty());
    // Waiting runs the event loop, which the worker's result needs to reach the popover.
    QTRY_COMPARE(delegate.events, (QStringList{"willShow", "didShow"}));
    QCOMPARE(popover->idealThumbSize(), side);

    const int cell = side + 20;
    TLThumbnailCollectionView *view = popover->thumbnailView();
    QCOMPARE(view->collectionViewLayout().itemSize(), QSize(cell, cell));
    QCOMPARE(view->numberOfItems(), quint64(files));
    // The width of a scroll bar depends on the style in use, so it is asked for rather than
    // written as a number.
    const int scroller = view->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, view);
    // Gaps of 10 lie between cells, with 50 plus the scroll bar added to the width and 40 to the
    // height. Five pictures give 3 x 276 + 2 x 10 + 50 = 898 plus the scroll bar, by 2 x 276 + 10
    // + 40 = 602. The low screen gives 2 x 84 + 10 + 50 = 228 plus the scroll bar, by 84 + 40 =
    // 124.
    QCOMPARE(popover->popover()->contentSize(),
             QSize(grid.width() * cell + (grid.width() - 1) * 10 + 50 + scroller, grid.height() * cell + (grid.height() - 1) * 10 + 40));
    // Every item shows without scrolling.
    QCOMPARE(view->indexesForVisibleItems().size(), files);
    // The reference file p0.png comes first in name order, so item 0 is selected. An empty folder
    // has nothing to select.
    if (files > 0)
        QCOMPARE(view->firstSelectedItem(), std::optional<quint64>(0));

    // Without animation both closing notices arrive before the call returns, so they are compared
    // at once. The deletion comes later and has to be waited for.
    popover->closeWithAnimation(false);
    QCOMPARE(delegate.events, (QStringList{"willShow", "didShow", "willClose", "didClose"}));
    QTRY_VERIFY(!popover);
}

void TLFolderPopoverTest::asksForVisibleThumbnailsFirst()
{
    useScreenWithWindowSpace(940);
    QTemporaryDir folder;
    // Twenty pictures and an animation, in name order; the 13th picture stands on its side.
    const QVariantMap turned{{platform::ImageProperties::tiffDictionary, QVariantMap{{QStringLiteral("Orientation"), 6}}}};
    // Numbers are padded to two digits so that name order equals number order; otherwise p10 would
    // sort before p2. The item at index 12 is therefore p13.jpg, the turned one.
    for (int i = 1; i <= 20; ++i)
        QVERIFY(writeFile(folder.filePath(QStringLiteral("p%1.jpg").arg(i, 2, 10, QLatin1Char('0'))),
                          tl::test::encoded(tl::test::quadrants(60, 40), QStringLiteral("public.jpeg"),
                                            i == 13 ? turned : QVariantMap())));
    QVERIFY(writeFile(folder.filePath(QStringLiteral("z.gif")), tl::test::animatedGif(3, 30, 20)));

    // The test keeps both clients itself so that it can read their requests and see that
    // animations go to the serialized one and still pictures to the parallel one.
    TLThumbnailClientController parallel(QStringLiteral(TL_PINWHEEL), {}, 4, {});
    TLThumbnailClientController serialized(QStringLiteral(TL_PINWHEEL_SERIALIZED), {}, 1, {});
    QWidget anchor;
    anchor.show();
    RecordingDelegate delegate;
    // Built by hand instead of through quickLookFolder(), so that the delegate and the clients are
    // in place before the folder is loaded and shown.
    auto *popover = new TLFolderPopover(folder.filePath(QStringLiteral("p20.jpg")));
    QPointer<TLFolderPopover> alive(popover);
    popover->setDelegate(&delegate);
    popover->setThumbnailClients(&parallel, &serialized);
    bool loaded = false;
    // The callback reports the end of the walk. Loading does not show anything by itself here;
    // that is a separate call below.
    popover->loadFolder(folder.path(), std::nullopt, [&loaded] { loaded = true; });
    QTRY_VERIFY(loaded);
    QCOMPARE(popover->arrangedItems().size(), 21);
    popover->showRelativeToRect(QRect(), &anchor);
    QVERIFY(popover->isThumbnailTimerRunning());
    QVERIFY(popover->thumbnailConsumerToken() != 0);

    // The reference file's row is revealed: the last three rows show, p13 to the animation.
    QStringList visible;
    // In 4 columns the 21 items fill five rows and leave z.gif alone in the sixth. Rows four to
    // six hold the items at index 12 to 20, which makes nine visible ones.
    for (const TLFolderPopoverItem *item : popover->visibleItems())
        visible.append(item->name());
    QCOMPARE(visible.first(), QStringLiteral("p13.jpg"));
    QCOMPARE(visible.last(), QStringLiteral("z.gif"));

    // Each tick: at most three pictures, visible ones first; the walk ends with one animation.
    popover->updateThumbnails();
    QCOMPARE(queuedNames(*popover), (QStringList{"p13.jpg", "p14.jpg", "p15.jpg"}));
    // These ticks are called directly, without going back to the event loop between them. The
    // second adds three pictures, and the third adds the last two visible pictures and the
    // animation: 3 + 3 + 2 + 1 = 9.
    popover->updateThumbnails();
    popover->updateThumbnails();
    QCOMPARE(queuedNames(*popover).size(), 9);
    QVERIFY(queuedNames(*popover).contains(QStringLiteral("z.gif")));
    QCOMPARE(requestedPaths(serialized), QStringList{folder.filePath(QStringLiteral("z.gif"))});
    QVERIFY(!requestedPaths(parallel).contains(folder.filePath(QStringLiteral("z.gif"))));
    // Then the items out of sight, from the top.
    popover->updateThumbnails();
    QVERIFY(queuedNames(*popover).contains(QStringLiteral("p01.jpg")));

    // Replies become thumbnails; the turned picture keeps its turn for later thumbnails.
    TLFolderPopoverItem *p13 = popover->arrangedItems().at(12);
    // Making real thumbnails can take longer than Qt Test's usual five seconds, so the waits for
    // them allow thirty.
    QTRY_VERIFY_WITH_TIMEOUT(p13->thumbnail() && p13->thumbnail()->hasImage(), 30000);
    // The queued mark is cleared once the picture has come, so queuedNames() lists unanswered
    // items and not everything ever asked for.
    QVERIFY(!p13->thumbnailQueued());
    QVERIFY(p13->transform() && p13->transform()->sideways());
    QVERIFY(p13->thumbnail()->sideways());
    // The timer asks for the rest and stops once everything was asked for.
    QTRY_VERIFY_WITH_TIMEOUT(!popover->isThumbnailTimerRunning(), 30000);
    // The timer stops when the last item has been asked for, not when it was answered. The open
    // requests must be waited for separately before the images are checked.
    QTRY_VERIFY_WITH_TIMEOUT(queuedNames(*popover).isEmpty(), 30000);
    for (const TLFolderPopoverItem *item : popover->arrangedItems())
        QVERIFY2(item->thumbnail() && item->thumbnail()->hasImage(), qPrintable(item->name()));

    // Closing lets go of the services and of the numbers it wrote into the records.
    QVERIFY(p13->sourceItem().contains(TLFolderPopoverItem::quickLookIDKey));
    // The popover and its items are still there right after this call, as the deletion follows
    // later. That allows the token and the record to be read once more.
    popover->closeWithAnimation(false);
    QCOMPARE(popover->thumbnailConsumerToken(), quint32(0));
    QVERIFY(!p13->sourceItem().contains(TLFolderPopoverItem::quickLookIDKey));
    QTRY_VERIFY(!alive);
}

void TLFolderPopoverTest::opensTheChosenFile()
{
    useScreenWithWindowSpace(940);
    QTemporaryDir folder;
    for (const QString &name : {QStringLiteral("a.png"), QStringLiteral("b.png"), QStringLiteral("c.png")})
        QVERIFY(writeFile(folder.filePath(name), tl::test::encoded(tl::test::quadrants(40, 30), QStringLiteral("public.png"))));
    QWidget anchor;
    anchor.show();
    RecordingDelegate delegate;
    QPointer<TLFolderPopover> popover =
        TLFolderPopover::quickLookFolder(folder.path(), std::nullopt, folder.filePath("a.png"), &anchor, &delegate);
    QVERIFY(popover);
    // The inner popover may still be null while the folder is being walked, so it is tested before
    // it is asked whether it shows.
    QTRY_VERIFY(popover->popover() && popover->popover()->isShown());
    TLThumbnailCollectionView *view = popover->thumbnailView();

    // A click on the third thumbnail chooses its file; the popover stays open.
    const QPoint third = view->frameForItem(2).center() - view->visibleRect().topLeft();
    // Item frames are in content coordinates, while the mouse event goes to the viewport. Taking
    // off the visible rectangle's origin converts between them, also when the view is scrolled.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, third);
    QCOMPARE(delegate.clicked, QStringList{folder.filePath("c.png")});
    QVERIFY(popover->popover() && popover->popover()->isShown());

    // Return chooses the selection; with nothing selected it does nothing.
    QTest::keyClick(view, Qt::Key_Left);
    // The click had selected item 2, so one step to the left selects item 1, which is b.png.
    QTest::keyClick(view, Qt::Key_Return);
    QCOMPARE(delegate.clicked.last(), folder.filePath("b.png"));
    view->applySelectionChange(view->selection().deselectAll());
    QTest::keyClick(view, Qt::Key_Return);
    // Still the two choices c.png and b.png; Return without a selection added no third.
    QCOMPARE(delegate.clicked.size(), 2);
    // Deleted while it is open, without closing it first.
    delete popover;
}

void TLFolderPopoverTest::reachedThroughThePopoverService()
{
    QTemporaryDir folder;
    QVERIFY(writeFile(folder.filePath("a.png"), tl::test::encoded(tl::test::quadrants(40, 30), QStringLiteral("public.png"))));
    QWidget anchor;
    anchor.show();
    TLMetadataServices popovers;
    // The service hands back a plain QObject, so callers need not know the popover's class; the
    // test casts it to look inside. No delegate is given, so opening must also work without one.
    QPointer<QObject> shown = popovers.showFolderPopover(folder.path(), std::nullopt, folder.filePath("a.png"), &anchor, nullptr);
    auto *popover = qobject_cast<TLFolderPopover *>(shown);
    QVERIFY(popover);
    QTRY_VERIFY(popover->popover()->isShown());
    QCOMPARE(popover->arrangedItems().size(), 1);
    // Another kind of object is left alone.
    QObject other;
    popovers.closePopover(&other, false);
    QVERIFY(popover->popover()->isShown());
    // Closing goes through the same service, which has to recognise its own popover behind the
    // QObject pointer.
    popovers.closePopover(shown, false);
    QTRY_VERIFY(!shown);
}

void TLFolderPopoverTest::closedBeforeItsFolderWasWalked()
{
    QTemporaryDir folder;
    QVERIFY(writeFile(folder.filePath("a.png"),
                      tl::test::encoded(tl::test::quadrants(40, 30), QStringLiteral("public.png"))));
    // Owned through a pointer so that the test can destroy the anchor while a popover is still
    // waiting to show.
    auto anchor = std::make_unique<QWidget>();
    anchor->show();
    RecordingDelegate delegate;

    // Closed at once: it goes without ever showing.
    QPointer<TLFolderPopover> closed = TLFolderPopover::quickLookFolder(
        folder.path(), std::nullopt, folder.filePath("a.png"), anchor.get(), &delegate);
    QVERIFY(closed);
    // Called before control returns to the event loop, so the walk's result cannot have been
    // handled yet.
    closed->closeWithAnimation(false);
    QTRY_VERIFY(!closed);

    // Its anchor gone: it does not show beside nothing, and goes too.
    QPointer<TLFolderPopover> orphan = TLFolderPopover::quickLookFolder(
        folder.path(), std::nullopt, folder.filePath("a.png"), anchor.get(), &delegate);
    anchor.reset();
    QTRY_VERIFY(!orphan);
    // Both popovers share this delegate. One that never showed must report nothing at all, not
    // even that it closes.
    QVERIFY(delegate.events.isEmpty());
}
