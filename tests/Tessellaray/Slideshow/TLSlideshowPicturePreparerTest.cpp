#include "tests/Tessellaray/Slideshow/TLSlideshowPicturePreparerTest.h"

#include "Platform/Time/Clock.h"
#include "Platform/Windows/FakeFullScreenDriver.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Slideshow/TLSlideshow.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowPicturePreparer.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowView.h"
#include "tests/Tessellaray/Slideshow/TLSlideshowFixtures.h"

#include <QTest>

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
    if (TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()))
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
    QVERIFY(!TLSlideshow::runSlideshowWithFolders({files.folder()}, std::nullopt, quickOptions()));
    TLSlideshow *show = running();
    QVERIFY(show);
    now += 0.25;
    show->idle();
    QVERIFY(show->nextDocument());
    QCOMPARE(show->picturePreparer()->document(), show->nextDocument());
    show->endSlideshow();
    QVERIFY(ends());
}
