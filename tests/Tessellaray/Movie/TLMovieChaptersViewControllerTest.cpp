/*
 * Tests the chapters popover in two ways: with a bare view controller, for cell sizes and marks,
 * and in a real movie window, for pictures, seeking and closing. The window tests open a movie,
 * hand the popover the shared grabber and only then show it, so that the requests for pictures go
 * to that grabber. The pictures arrive while events run, so the tests wait with the QTRY macros,
 * and a null clientToken() tells that no request is open. The windows and the grabber are made
 * once and serve the whole run.
 */
#include "tests/Tessellaray/Movie/TLMovieChaptersViewControllerTest.h"

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLBorderlessButton.h"
#include "Tessellaray/Source/Movie/TLMovieChaptersViewController.h"
#include "Tessellaray/Source/Movie/TLMovieChaptersPopover.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieControlsBar.h"
#include "Tessellaray/Source/Movie/TLMovieTracks.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLVideoFrameGrabber.h"
#include "tests/Tessellaray/Movie/MovieWindows.h"

#include <QTest>

#include <chrono>

using namespace std::chrono_literals;
using platform::MediaTime;

namespace {

// The colour in the middle of a chapter's picture.
QColor middleOf(const TLMovieChapterItem *item)
{
    // Bytes that do not decode give an invalid colour, which reads as 0, 0, 0 and so counts as
    // black in near().
    const QImage picture = QImage::fromData(item->thumbnail()->sourceData());
    return picture.isNull() ? QColor() : picture.pixelColor(picture.width() / 2, picture.height() / 2);
}

bool near(const QColor &color, int red, int green, int blue)
{
    // Each channel may be off by up to 39, since a colour that went through a movie need not come
    // back exact: a red of 216 passes for 255, 215 does not.
    return std::abs(color.red() - red) < 40 && std::abs(color.green() - green) < 40 && std::abs(color.blue() - blue) < 40;
}

} // namespace

TLMovieChaptersViewControllerTest::TLMovieChaptersViewControllerTest() = default;
TLMovieChaptersViewControllerTest::~TLMovieChaptersViewControllerTest() = default;

void TLMovieChaptersViewControllerTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    TLApplication::initializeClass();
    // Set before the first movie is opened, so that the players of these tests are made without an
    // output.
    TLMovieDocument::setPlayerOutput(platform::MoviePlayer::Output::None);
    m_windows = std::make_unique<tl::test::MovieWindows>(m_folder.path());
    // TL_STILLPRESS has to be a string literal given by the build, because QStringLiteral works at
    // compile time.
    m_grabber = std::make_unique<TLVideoFrameGrabber>(QStringLiteral(TL_STILLPRESS), QStringList(), 20s);
}

void TLMovieChaptersViewControllerTest::cleanupTestCase()
{
    // The popovers were handed a bare pointer to the grabber, so the windows go first.
    m_windows.reset();
    m_grabber.reset();
}

void TLMovieChaptersViewControllerTest::popoverSizeFollowsTheMovieAndTheChapterCount_data()
{
    QTest::addColumn<QSizeF>("movie");
    QTest::addColumn<int>("chapters");
    // The expected cells fit a picture 256 wide with 20 added each way: 256 x 9 / 16 + 20 = 164
    // for the wide movie, 256 x 3 / 4 + 20 = 212 for the others.
    QTest::addColumn<QSizeF>("item");
    QTest::addColumn<QSize>("grid");
    // Wide cells (wider than 1.5 times their height) stack three rows of two.
    QTest::newRow("1920 x 1080, 7") << QSizeF(1920, 1080) << 7 << QSizeF(276, 164) << QSize(2, 3);
    // Seven chapters, but a grid of six: the popover stops growing there, whichever way the cells
    // are stacked.
    QTest::newRow("640 x 480, 7") << QSizeF(640, 480) << 7 << QSizeF(276, 212) << QSize(3, 2);
    // The same cell as for 640 x 480, because the movie's shape decides and not its size.
    QTest::newRow("small 160 x 120, 7") << QSizeF(160, 120) << 7 << QSizeF(276, 212) << QSize(3, 2);
    QTest::newRow("1 chapter") << QSizeF(640, 480) << 1 << QSizeF(276, 212) << QSize(1, 1);
    QTest::newRow("2 chapters") << QSizeF(640, 480) << 2 << QSizeF(276, 212) << QSize(2, 1);
    // Three chapters take a 2 x 2 grid with one cell left empty, not a row of three.
    QTest::newRow("3 chapters") << QSizeF(640, 480) << 3 << QSizeF(276, 212) << QSize(2, 2);
    QTest::newRow("5 chapters") << QSizeF(640, 480) << 5 << QSizeF(276, 212) << QSize(3, 2);
}

void TLMovieChaptersViewControllerTest::popoverSizeFollowsTheMovieAndTheChapterCount()
{
    QFETCH(QSizeF, movie);
    QFETCH(int, chapters);
    QFETCH(QSizeF, item);
    QFETCH(QSize, grid);
    TLMovieChaptersViewController content;
    content.setItemSizeForMovieSize(platform::Size{movie.width(), movie.height()});
    QCOMPARE(content.itemSize(), (platform::Size{item.width(), item.height()}));
    // The same rule as in the data: 276 is more than 1.5 x 164 = 246, so that cell is wide, but
    // less than 1.5 x 212 = 318.
    const bool wide = item.width() > 1.5 * item.height();
    QCOMPARE(TLMovieChaptersViewController::columnsAndRows(chapters, wide), grid);

    QList<std::shared_ptr<TLMovieChapterItem::Chapter>> list;
    for (int i = 0; i < chapters; ++i)
        list.append(std::make_shared<TLMovieChapterItem::Chapter>());
    // Default chapters will do, since just their number counts for the size.
    content.setChapters(list);
    // The popover holds the grid and its margins: at least the cells, less than one more.
    const QSize size = content.contentSize();
    // For 640 x 480 with 7 chapters the width must lie from 3 x 276 + 20 = 848 to below 4 x 276 =
    // 1104, and the height from 444 to below 636.
    QVERIFY(size.width() >= grid.width() * item.width() + 20);
    QVERIFY(size.width() < (grid.width() + 1) * item.width());
    QVERIFY(size.height() >= grid.height() * item.height() + 20);
    QVERIFY(size.height() < (grid.height() + 1) * item.height());
}

void TLMovieChaptersViewControllerTest::listsTheChaptersWithTheirPicturesAndSeeksToTheChosenOne()
{
    const QString path = m_windows->chaptersMovie();
    QVERIFY(!path.isEmpty());
    TLMovieController *controller = m_windows->openFile(path);
    QVERIFY(controller);
    // Given before the popover is shown, because showing it is what asks for the missing pictures.
    controller->chaptersPopover()->setFrameGrabber(m_grabber.get());
    controller->window()->show();
    TLBorderlessButton *button = controller->controlsBar()->chaptersButton();
    QVERIFY(!button->isHidden());

    controller->showChaptersPopover(button);
    TLMovieChaptersViewController *content = controller->chaptersPopover()->viewController();
    QVERIFY(content);
    QVERIFY(controller->chaptersPopover()->popover()->isShown());
    const QList<TLMovieChapterItem *> items = content->items();
    QCOMPARE(items.size(), 3);
    QCOMPARE(items[0]->name(), QStringLiteral("Red"));
    QCOMPARE(items[1]->name(), QStringLiteral("Green"));
    QCOMPARE(items[2]->name(), QStringLiteral("Blue"));
    QVERIFY(!items[1]->durationString().isEmpty());
    // At the start: the first chapter is current and selected.
    QVERIFY(items[0]->currentChapter() && !items[0]->overlayImage().isNull());
    QCOMPARE(content->selectionIndex(), std::optional<qint64>(0));
    // Black until the frames come, then each chapter's own colour.
    QVERIFY(content->clientToken());
    QVERIFY(near(middleOf(items[2]), 0, 0, 0));
    // The wait runs the event loop, which lets the frames in; the token goes null when the request
    // has ended.
    QTRY_VERIFY_WITH_TIMEOUT(!content->clientToken(), 30000);
    for (const TLMovieChapterItem *item : items)
        QVERIFY(!item->sourceItem()->needsThumbnail);
    // Three different colours show that each frame went to its own chapter, not merely that three
    // frames came.
    QVERIFY(near(middleOf(items[0]), 255, 0, 0));
    QVERIFY(near(middleOf(items[1]), 0, 255, 0));
    QVERIFY(near(middleOf(items[2]), 0, 0, 255));

    // Choosing the third moves the movie to its start, 3.2 s, and the popover goes.
    content->setSelectionIndex(2);
    // Setting the selection alone does not seek; the key press carries it out.
    content->handleReturnOrEnterKey(nullptr);
    // 3.2 s x 600 = 1920. The time is converted first, so that the check does not hang on the
    // scale the player answers in.
    QCOMPARE(controller->movie()->currentTime().convertedToScale(600).value, qint64(1920));
    QCOMPARE(controller->tracks()->currentChapter(), qint64(2));
    QTRY_VERIFY(!controller->chaptersPopover()->popover());

    // Shown again, the pictures are there: nothing is asked.
    controller->showChaptersPopover(button);
    // Asked for again, because the pointer from the first showing belonged to a popover that has
    // gone.
    content = controller->chaptersPopover()->viewController();
    QVERIFY(content);
    QVERIFY(!content->clientToken());
    QVERIFY(content->items()[2]->currentChapter());
    QVERIFY(near(middleOf(content->items()[1]), 0, 255, 0));
    // A second press of the button closes it.
    controller->showChaptersPopover(button);
    QTRY_VERIFY(!controller->chaptersPopover()->popover());
    controller->window()->hide();
}

void TLMovieChaptersViewControllerTest::closingCancelsTheRequestInFlight()
{
    TLMovieController *controller = m_windows->openFile(m_windows->chaptersMovie());
    QVERIFY(controller);
    controller->chaptersPopover()->setFrameGrabber(m_grabber.get());
    controller->window()->show();
    controller->showChaptersPopover(controller->controlsBar()->chaptersButton());
    TLMovieChaptersViewController *content = controller->chaptersPopover()->viewController();
    QVERIFY(content && content->clientToken());
    controller->chaptersPopover()->close();
    // Checked straight after close(), before events run again: the request must be cancelled at
    // once, while the popover itself goes a little later, which is why content can still be used
    // here.
    QVERIFY(!content->clientToken());
    QVERIFY(!m_grabber->pendingToken());
    // Neither a running nor a waiting request is left, so the next test starts with an idle
    // grabber.
    QCOMPARE(m_grabber->queuedRequestCount(), 0);
    QTRY_VERIFY(!controller->chaptersPopover()->popover());
    // The pictures never came: the next showing asks again.
    for (const auto &chapter : controller->chaptersPopover()->chapterThumbnails())
        QVERIFY(chapter->needsThumbnail);
    controller->window()->hide();
}

void TLMovieChaptersViewControllerTest::marksTheCurrentChapterOnly()
{
    TLMovieChaptersViewController content;
    QList<std::shared_ptr<TLMovieChapterItem::Chapter>> list;
    for (int i = 0; i < 3; ++i)
        list.append(std::make_shared<TLMovieChapterItem::Chapter>());
    // One second, 600 / 600. The other two chapters keep their default start.
    list[1]->start = MediaTime{600, 600, 1};
    content.setChapters(list);
    // Collects the index of each marked item instead of stopping at the first, so that an old mark
    // left behind would show up as a second entry.
    const auto marked = [&] {
        QList<int> indexes;
        for (int i = 0; i < content.items().size(); ++i) {
            if (content.items()[i]->currentChapter())
                indexes.append(i);
        }
        return indexes;
    };
    content.setCurrentChapter(1);
    QCOMPARE(marked(), QList<int>{1});
    content.setCurrentChapter(-1);
    QCOMPARE(marked(), QList<int>{});
    // An index past the last of the three chapters clears the mark, just as -1 does.
    content.setCurrentChapter(7);
    QCOMPARE(marked(), QList<int>{});
    content.viewWillAppear();
    // With no current chapter, appearing selects nothing; in a window at the start of its movie it
    // selected chapter 0.
    QVERIFY(!content.selectionIndex());
    // No selection, or a chapter without a start: nothing to go to, and nothing breaks without
    // a window.
    content.goToSelectedChapter();
    content.setSelectionIndex(0);
    content.goToSelectedChapter();
    QCOMPARE(content.selectionIndex(), std::optional<qint64>(0));
}

void TLMovieChaptersViewControllerTest::resizingTheWindowClosesThePopover()
{
    TLMovieController *controller = m_windows->openFile(m_windows->chaptersMovie());
    QVERIFY(controller);
    controller->chaptersPopover()->setFrameGrabber(m_grabber.get());
    platform::Window *window = controller->window();
    window->show();
    controller->showChaptersPopover(controller->controlsBar()->chaptersButton());
    QVERIFY(controller->chaptersPopover()->popover());
    // A new size closes it.
    platform::Rect frame = window->frame();
    // A change of width alone is enough; the origin and the height stay as they were.
    frame.size.width += 40;
    window->setFrame(frame, true);
    QTRY_VERIFY(!controller->chaptersPopover()->popover());
    window->hide();
}
