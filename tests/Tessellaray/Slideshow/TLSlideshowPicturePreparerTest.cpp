#include "tests/Tessellaray/Slideshow/TLSlideshowPicturePreparerTest.h"

#include "Platform/Time/Clock.h"
#include "Platform/Windows/FakeFullScreenDriver.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLSlideshowPicture.h"
#include "Tessellaray/Source/Slideshow/TLSlideshow.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowPicturePreparer.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowView.h"
#include "tests/Tessellaray/Slideshow/TLSlideshowFixtures.h"

#include <QSemaphore>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <memory>

using namespace slideshowfixtures;

namespace {

// Pictures 20 high of clearly different widths, so that the shape of what the view shows
// tells which file it came from, whatever size it was rendered at.
const QMap<QString, int> widths{
    {QStringLiteral("a.png"), 30}, {QStringLiteral("b.png"), 40}, {QStringLiteral("c.png"), 50}};

TLSlideshow *startABC(Pictures &files)
{
    for (auto it = widths.begin(); it != widths.end(); ++it)
        files.picture(it.key(), it.value());
    if (!TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()))
        return nullptr;
    return running();
}

bool isPictureOf(const QImage &image, const QString &file)
{
    return !image.isNull() && qAbs(double(image.width()) / image.height() - widths.value(file) / 20.0) < 0.05;
}

QImage onScreen(TLSlideshow *show)
{
    return show->view()->inLayer()->contents();
}

// A tick short of the time between items: the next item is opened and its picture made.
TLSlideshowPicturePreparer *prepareNext(TLSlideshow *show)
{
    now += 0.25;
    show->idle();
    TLSlideshowPicturePreparer *preparer = show->picturePreparer();
    if (!show->nextDocument() || preparer->document() != show->nextDocument())
        return nullptr;
    return QTest::qWaitFor([preparer] { return preparer->isReady(); }, 5000) ? preparer : nullptr;
}

// Makes the pictures prepared from now on wait for the test's word. A render given no word
// goes on after 3 s, so that a show that waits for one fails the test instead of hanging it.
std::shared_ptr<QSemaphore> holdRenders()
{
    auto word = std::make_shared<QSemaphore>();
    TLSlideshowPicturePreparer::setTestRenderer(
        [word](TLImage &image, const std::optional<platform::Screen> &screen) {
            word->tryAcquire(1, 3000);
            return TLSlideshowPicture::render(image, screen).toImage();
        });
    return word;
}

// The show's tick when the next item is due, with the next picture held: the tick opens it,
// starts its render and asks for it.
void tickWhileHeld(TLSlideshow *show)
{
    now += 2;
    show->idle();
}

} // namespace

void TLSlideshowPicturePreparerTest::initTestCase()
{
    registerImageDocumentClass();
}

void TLSlideshowPicturePreparerTest::init()
{
    now = 1000;
    platform::Clock::setSource([] { return now; });
    TLPreferences::restoreDefaultValueForKey(SlideshowOptions);
}

void TLSlideshowPicturePreparerTest::cleanup()
{
    if (TLSlideshow *show = TLSlideshow::slideshow())
        show->endSlideshow();
    QVERIFY(ends());
    TLSlideshowPicturePreparer::setTestRenderer({});
    platform::Clock::setSource({});
}

void TLSlideshowPicturePreparerTest::preparedPictureIsShownNext_data()
{
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("expected");
    QTest::newRow("forwards, on time") << "time"
                                       << "b.png";
    QTest::newRow("forwards, by command") << "next"
                                          << "b.png";
    // Stepping back makes the item left the next one, and its picture is made again.
    QTest::newRow("back, then forwards") << "back"
                                         << "a.png";
    QTest::newRow("after removing the item shown") << "remove"
                                                   << "b.png";
}

void TLSlideshowPicturePreparerTest::preparedPictureIsShownNext()
{
    QFETCH(QString, way);
    QFETCH(QString, expected);
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startABC(files);
    QVERIFY(show);
    QCOMPARE(shown(show), QStringLiteral("a.png"));
    if (way == QLatin1String("back")) {
        show->previousItem();
        QCOMPARE(shown(show), QStringLiteral("c.png"));
    }
    TLSlideshowPicturePreparer *preparer = prepareNext(show);
    QVERIFY(preparer);
    const QImage prepared = preparer->picture();
    QVERIFY(isPictureOf(prepared, expected));

    if (way == QLatin1String("time"))
        wait(show);
    else if (way == QLatin1String("remove"))
        show->removeAndMoveFileToTrash(false);
    else
        show->nextItem();
    QCOMPARE(shown(show), expected);
    QCOMPARE(onScreen(show).cacheKey(), prepared.cacheKey());
    // Handed out once: the preparer holds nothing of the item shown.
    QVERIFY(preparer->document() != show->currentDocument());
}

void TLSlideshowPicturePreparerTest::stalePictureIsNeverShown_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");
    QTest::newRow("step back") << "back"
                               << "c.png";
    QTest::newRow("jump past it") << "jump"
                                  << "c.png";
    QTest::newRow("new order") << "resort"
                               << "c.png";
}

void TLSlideshowPicturePreparerTest::stalePictureIsNeverShown()
{
    QFETCH(QString, change);
    QFETCH(QString, expected);
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startABC(files);
    QVERIFY(show);
    TLSlideshowPicturePreparer *preparer = prepareNext(show);
    QVERIFY(preparer);
    const QImage stale = preparer->picture();
    QVERIFY(isPictureOf(stale, QStringLiteral("b.png")));

    if (change == QLatin1String("back")) {
        show->previousItem();
    } else if (change == QLatin1String("jump")) {
        show->setIndex(2);
        QVERIFY(settles(show));
    } else {
        // By name, last first: c, b, a; the item shown stays and c comes after it.
        show->options().setValue(Options::sortingKey, 2);
        show->resort();
        QVERIFY(preparer->document() == nullptr);
        wait(show);
    }
    QCOMPARE(shown(show), expected);
    QVERIFY(onScreen(show).cacheKey() != stale.cacheKey());
    QVERIFY(isPictureOf(onScreen(show), expected));
}

void TLSlideshowPicturePreparerTest::endingWhilePreparingIsSafe()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    files.picture(QStringLiteral("a.png"), 30);
    // Large enough that its render is still running when the show ends.
    const QString large = files.folder() + QStringLiteral("/b.png");
    QImage image(4000, 3000, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QVERIFY(image.save(large, "PNG"));
    QVERIFY(TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()));
    TLSlideshow *show = running();
    QVERIFY(show);
    now += 0.25;
    show->idle();
    QVERIFY(show->nextDocument());
    QCOMPARE(show->picturePreparer()->document(), show->nextDocument());
    show->endSlideshow();
    QVERIFY(ends());
}

void TLSlideshowPicturePreparerTest::endingDoesNotWaitForARender()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startABC(files);
    QVERIFY(show);
    // A render held until the test's word (or 3 s), which tells when it has returned.
    auto word = std::make_shared<QSemaphore>();
    auto returned = std::make_shared<std::atomic<bool>>(false);
    TLSlideshowPicturePreparer::setTestRenderer(
        [word, returned](TLImage &image, const std::optional<platform::Screen> &screen) {
            word->tryAcquire(1, 3000);
            QImage made = TLSlideshowPicture::render(image, screen).toImage();
            returned->store(true);
            return made;
        });
    tickWhileHeld(show);
    QVERIFY(show->picturePreparer()->isAwaited());

    show->endSlideshow();
    QVERIFY(ends());
    // The show went while the render still ran: it returns on its own, on its own copy.
    QVERIFY(!returned->load());
    word->release();
    QTRY_VERIFY_WITH_TIMEOUT(returned->load(), 5000);
}

void TLSlideshowPicturePreparerTest::slowPictureLeavesTheShowAnswering()
{
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startABC(files);
    QVERIFY(show);
    const std::shared_ptr<QSemaphore> word = holdRenders();
    tickWhileHeld(show);
    TLSlideshowPicturePreparer *preparer = show->picturePreparer();

    // The main thread goes on: a timer fires while the render is held, with the item before
    // still on screen and still the current one.
    bool fired = false;
    QTimer::singleShot(0, show, [&fired] { fired = true; });
    QVERIFY(QTest::qWaitFor([&fired] { return fired; }, 1000));
    QVERIFY(isPictureOf(onScreen(show), QStringLiteral("a.png")));
    QCOMPARE(show->index(), 0);
    QCOMPARE(shown(show), QStringLiteral("a.png"));
    QVERIFY(preparer->isAwaited());
    // Ticks and a key meanwhile wait for the same item: none goes past it.
    tickWhileHeld(show);
    show->nextItem();
    QCOMPARE(show->index(), 0);

    word->release();
    QVERIFY(settles(show));
    QCOMPARE(shown(show), QStringLiteral("b.png"));
    QVERIFY(isPictureOf(onScreen(show), QStringLiteral("b.png")));
    QCOMPARE(show->index(), 1);
    // It stays its whole time from when it came, not from when it was due.
    show->idle();
    QCOMPARE(shown(show), QStringLiteral("b.png"));
    word->release(10);
}

void TLSlideshowPicturePreparerTest::changeWhileThePictureIsMade_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("expected");
    // Paused after the change was asked for: it comes, and the show stays paused on it.
    QTest::newRow("pause") << "pause"
                           << "b.png";
    // The item left is shown again at once; the picture of b, made late, is not.
    QTest::newRow("step back") << "back"
                               << "c.png";
    // A new order closes b, whose picture is being made: the item shown stays.
    QTest::newRow("new order closes it") << "resort"
                                         << "a.png";
    QTest::newRow("removing the item shown") << "remove"
                                             << "b.png";
    QTest::newRow("end of the show") << "end" << QString();
}

void TLSlideshowPicturePreparerTest::changeWhileThePictureIsMade()
{
    QFETCH(QString, change);
    QFETCH(QString, expected);
    platform::FakeFullScreenDriver driver;
    Pictures files;
    TLSlideshow *show = startABC(files);
    QVERIFY(show);
    const std::shared_ptr<QSemaphore> word = holdRenders();
    tickWhileHeld(show);
    QVERIFY(show->picturePreparer()->isAwaited());

    if (change == QLatin1String("pause")) {
        show->togglePause();
    } else if (change == QLatin1String("back")) {
        show->previousItem();
    } else if (change == QLatin1String("resort")) {
        show->options().setValue(Options::sortingKey, 2);
        show->resort();
    } else if (change == QLatin1String("remove")) {
        // Shown at once, as the list changes under it: its picture is made here, not waited for.
        show->removeAndMoveFileToTrash(false);
        QCOMPARE(show->items().size(), 2);
    } else {
        show->endSlideshow();
    }
    word->release(10);
    if (expected.isEmpty()) {
        QVERIFY(ends());
        return;
    }
    QVERIFY(settles(show));
    // Long enough for the held render to have ended and been heard.
    QTest::qWait(100);
    QCOMPARE(shown(show), expected);
    QVERIFY(isPictureOf(onScreen(show), expected));
    QCOMPARE(qint32(paths(show->items()).indexOf(expected)), show->index());
    QCOMPARE(show->paused(), change == QLatin1String("pause"));
}
