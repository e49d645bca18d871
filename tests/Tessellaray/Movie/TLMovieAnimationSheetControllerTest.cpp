/*
 * Tests the sheet that turns a movie's selection into an animated GIF: the request it builds, the
 * GIF it makes and saves, and runs that fail, are cancelled or are refused. sheetFor sets the
 * selection and the preferences, then creates the sheet and runs it on the movie's window. The
 * tests share one folder and one frame grabber, while the windows are closed after each test.
 * Frames come from the grabber or, to force a failure, from notifications that a test posts with
 * the sheet's token.
 */
#include "tests/Tessellaray/Movie/TLMovieAnimationSheetControllerTest.h"

#include "Platform/Documents/SavePanel.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/Window.h"
#include "Stillpress/TLStillpress.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Movie/TLMovieActionNames.h"
#include "Tessellaray/Source/Movie/TLMovieAnimationSheetController.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLVideoFrameGrabber.h"
#include "tests/Tessellaray/Movie/MovieWindows.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QMovie>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using namespace std::chrono_literals;
using platform::MediaTime;
using platform::MediaTimeRange;

namespace {

MediaTime secs(double seconds)
{
    // Counts in 600ths of a second, so 3.5 s becomes 2100 and one frame at 25 a second is 24.
    // Rounding keeps a product that lands just under a whole number from losing a tick.
    return MediaTime{qint64(std::llround(seconds * 600)), 600, 0};
}

// A sheet on the window's selection, frames asked of the grabber.
TLMovieAnimationSheetController *sheetFor(TLMovieController *controller, TLVideoFrameGrabber *grabber,
                                          double start, double length, int delay, int size)
{
    // Selection and preferences must be in place before the sheet runs, as it takes its values
    // from them. Later changes to the preferences do not reach it, which the tests for ok and
    // cancel rely on.
    controller->movie()->setSelection(MediaTimeRange{secs(start), secs(length)});
    TLPreferences::setInt(delay, MovieAnimationFrameDelay);
    TLPreferences::setInt(size, MovieAnimationFrameSize);
    TLMovieAnimationSheetController *sheet = TLMovieAnimationSheetController::movieAnimationSheetController();
    sheet->setFrameGrabber(grabber);
    if (!sheet->runForMovieController(controller))
        return nullptr;
    return sheet;
}

} // namespace

TLMovieAnimationSheetControllerTest::TLMovieAnimationSheetControllerTest() = default;
TLMovieAnimationSheetControllerTest::~TLMovieAnimationSheetControllerTest() = default;

void TLMovieAnimationSheetControllerTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_windows = std::make_unique<tl::test::MovieWindows>(m_folder.path());
    TLApplication::initializeClass();
    TLMovieDocument::setPlayerOutput(platform::MoviePlayer::Output::None);
    m_grabber = new TLVideoFrameGrabber(QStringLiteral(TL_STILLPRESS), QStringList(), 20s, this);
}

void TLMovieAnimationSheetControllerTest::cleanupTestCase()
{
    // The windows close first, because their sheets may still hold the grabber. Deleting the
    // grabber also takes it off this object's list of children, so it is not deleted twice.
    m_windows.reset();
    delete m_grabber;
    m_grabber = nullptr;
}

void TLMovieAnimationSheetControllerTest::cleanup()
{
    // The assignment destroys the old MovieWindows, which closes the test's documents; the movies
    // stay in the folder for later tests.
    m_windows = std::make_unique<tl::test::MovieWindows>(m_folder.path());
    // The runner and responder capture local variables of the test by reference, so they must not
    // outlive it.
    platform::SavePanel::setTestRunner({});
    platform::Alert::setTestResponder({});
}

void TLMovieAnimationSheetControllerTest::requestSamplesTheSelection_data()
{
    QTest::addColumn<QString>("rate");
    QTest::addColumn<bool>("turned");
    QTest::addColumn<double>("length");
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("size");
    // Length times rate, with the fraction dropped: 2 s at 24000/1001 a second is 47.95 and gives
    // 47. In the 512 MB row, 3 s at the movie's 25 would be 75 frames, but at 36 MB each only 14
    // fit.
    QTest::addColumn<qint64>("count");
    // In 600ths of a second, the length divided by the gaps between frames, one fewer than the
    // frames: 3.5 s is 2100, and 2100 / 34 gives 61. The last frame so falls close to the end of
    // the selection.
    QTest::addColumn<qint64>("interval");
    // The size asked for is the longer side and the other follows the movie's shape: 500 × 1080 /
    // 1920 is 281.25, cut to 281.
    QTest::addColumn<QString>("frameSize");
    // 1920 x 1080 movies. A delay of 10 is 10 frames a second.
    QTest::newRow("3.5 s at 10 a second") << "25" << false << 3.5 << 10 << 500 << qint64(35) << qint64(2100 / 34)
                                          << "{500, 281}";
    // A delay of 2 asks for 50 a second; the movie has fewer.
    QTest::newRow("never faster than the movie") << "24000/1001" << false << 2.0 << 2 << 500 << qint64(47)
                                                 << qint64(1200 / 46) << "{500, 281}";
    // 0.15 s at 10 a second is 1.5, so one frame, and with no gap to measure the interval is 0.
    QTest::newRow("one frame") << "25" << false << 0.15 << 10 << 500 << qint64(1) << qint64(0) << "{500, 281}";
    // Half a frame is not rounded up: 0.05 × 10 = 0.5 gives a request for no frames.
    QTest::newRow("no frame") << "25" << false << 0.05 << 10 << 500 << qint64(0) << qint64(0) << "{500, 281}";
    // Turned, the frames are still asked for upright, with the turn.
    QTest::newRow("turned") << "25" << true << 1.0 << 10 << 500 << qint64(10) << qint64(600 / 9) << "{500, 281}";
    // 4000 x 2250 frames take 36 MB each: 14 of them stay under 512 MB.
    QTest::newRow("held frames stay under 512 MB") << "25" << false << 3.0 << 2 << 4000 << qint64(14)
                                                   << qint64(1800 / 13) << "{4000, 2250}";
}

void TLMovieAnimationSheetControllerTest::requestSamplesTheSelection()
{
    QFETCH(QString, rate);
    QFETCH(bool, turned);
    QFETCH(double, length);
    QFETCH(int, delay);
    QFETCH(int, size);
    QFETCH(qint64, count);
    QFETCH(qint64, interval);
    QFETCH(QString, frameSize);
    // The rate is part of the name because open reuses a file by its name. The slash of
    // "24000/1001" would split the path, so it becomes a dash.
    TLMovieController *controller =
        m_windows->open(QStringLiteral("hd-%1.mp4").arg(QString(rate).replace(QLatin1Char('/'), QLatin1Char('-'))),
                        1920, 1080, 4, false, rate);
    QVERIFY(controller);
    // Turned before the sheet is made, so that the request carries the turn: a turn to the left is
    // expected as -90.
    if (turned)
        controller->geometry()->rotateLeft(nullptr);
    // The selection starts at 0.5 s, so the longest row, 3.5 s, ends exactly at the end of the 4 s
    // movie. The sheet is never ended here, so the test owns it; after ok() or cancel() a sheet
    // deletes itself.
    std::unique_ptr<TLMovieAnimationSheetController> sheet(sheetFor(controller, m_grabber, 0.5, length, delay, size));
    QVERIFY(sheet);
    QCOMPARE(sheet->clip().duration(), secs(length));
    const QVariantMap request = sheet->requestOptions();
    QCOMPARE(request.value(TLStillpress::frameCountKey).toLongLong(), count);
    QCOMPARE(request.value(TLStillpress::intervalKey).toLongLong(), interval);
    QCOMPARE(request.value(TLStillpress::frameSizeKey).toString(), frameSize);
    QVERIFY(request.value(TLStillpress::requiresAllFramesKey).toBool());
    QCOMPARE(request.value(TLStillpress::transformsKey).toMap().value(TLStillpress::rotationKey).toInt(), turned ? -90 : 0);
}

void TLMovieAnimationSheetControllerTest::delayAndSizeAreAtLeastOne()
{
    TLMovieController *controller = m_windows->open(QStringLiteral("small.mp4"), 160, 120, 3, false);
    QVERIFY(controller);
    // Both preferences are 0, and the sheet must raise them to 1; the setter below has to keep the
    // same lower bound.
    std::unique_ptr<TLMovieAnimationSheetController> sheet(sheetFor(controller, m_grabber, 0, 1, 0, 0));
    QVERIFY(sheet);
    QCOMPARE(sheet->frameDelay(), 1);
    QCOMPARE(sheet->frameSize(), 1);
    sheet->setFrameDelay(-5);
    QCOMPARE(sheet->frameDelay(), 1);
    // A hundredth of a second asks for 100 a second, which the movie's 25 bring down.
    const QVariantMap request = sheet->requestOptions();
    QCOMPARE(request.value(TLStillpress::frameCountKey).toLongLong(), qint64(25));
    // At a longer side of 1 the height of a 160 x 120 movie would be 0.75; it must still come out
    // as 1, not 0.
    QCOMPARE(request.value(TLStillpress::frameSizeKey).toString(), QStringLiteral("{1, 1}"));
}

void TLMovieAnimationSheetControllerTest::makesALoopingGIFOfTheSelectionAndSavesIt()
{
    TLMovieController *controller = m_windows->open(QStringLiteral("small.mp4"), 160, 120, 3, false);
    QVERIFY(controller);
    // 2 s at a fifth of a second a frame: 10 frames of 80 x 60.
    TLMovieAnimationSheetController *sheet = sheetFor(controller, m_grabber, 0.5, 2, 20, 80);
    QVERIFY(sheet);
    QSignalSpy finished(sheet, &TLMovieAnimationSheetController::animationFinished);
    // Nothing here calls updatePreview: the sheet starts its request by itself, and the wait turns
    // the event loop until the frames are in.
    QVERIFY(finished.wait(30000));
    QVERIFY(!sheet->failed());
    QCOMPARE(sheet->frameCount(), 10);
    QCOMPARE(sheet->frames().size(), 10);
    QVERIFY(sheet->estimatedFileSize() > 0);
    // Taken now because the sheet is gone by the time the written file is compared with it.
    const QByteArray gif = sheet->gifData();
    QVERIFY(gif.startsWith("GIF89a"));
    QVERIFY(sheet->fileSizeString().startsWith(QStringLiteral("File size: ")));

    QBuffer buffer;
    buffer.setData(gif);
    QImageReader reader(&buffer, "gif");
    QCOMPARE(reader.imageCount(), 10);
    QCOMPARE(reader.loopCount(), -1); // without end
    QCOMPARE(reader.size(), QSize(80, 60));
    const QImage first = reader.read();
    // The sheet counts the delay in hundredths of a second and the reader in milliseconds, so 20
    // becomes 200.
    QCOMPARE(reader.nextImageDelay(), 200);
    // The first picture is the selection's first frame.
    const QImage expected = controller->asset()->frameImage(secs(0.5), platform::Size{80, 60}).toImage();
    // One pixel stands for the picture. A GIF frame has at most 256 colours, so the test allows a
    // total difference below 48 over the three channels instead of asking for equality.
    const QColor a = first.pixelColor(40, 10);
    const QColor b = expected.pixelColor(40, 10);
    QVERIFY2(std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 48,
             qPrintable(a.name() + QLatin1Char(' ') + b.name()));
    // The preview plays it.
    QVERIFY(sheet->previewMovie());
    QCOMPARE(sheet->previewMovie()->frameCount(), 10);
    QCOMPARE(sheet->previewMovie()->state(), QMovie::Running);

    const QString target = m_folder.filePath(QStringLiteral("small.gif"));
    QString proposed;
    // Takes the place of the user at the save panel: it notes the proposed name, picks the target
    // and answers OK.
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        proposed = panel.nameFieldStringValue;
        panel.choose({target});
        return int(platform::SavePanel::OK);
    });
    // A marker value: finding 20 again at the end shows that ok() stored the sheet's own delay.
    TLPreferences::setInt(99, MovieAnimationFrameDelay);
    // The sheet deletes itself some time after ok(), and the guarded pointer turns null when it
    // does; the plain pointer must not be used from there on.
    QPointer<TLMovieAnimationSheetController> ending = sheet;
    sheet->ok();
    QTRY_VERIFY(ending.isNull());
    // The movie's name, as the GIF it becomes.
    QCOMPARE(proposed, QStringLiteral("small.gif"));
    QFile written(target);
    QVERIFY(written.open(QIODevice::ReadOnly));
    QCOMPARE(written.readAll(), gif);
    QCOMPARE(TLPreferences::intForKey(MovieAnimationFrameDelay), 20);
    QCOMPARE(TLPreferences::intForKey(MovieAnimationFrameSize), 80);
    QVERIFY(!TLPreferences::objectForKey(LastMovieDirectory).toByteArray().isEmpty());
}

void TLMovieAnimationSheetControllerTest::fewerFramesThanAskedForFail()
{
    TLMovieController *controller = m_windows->open(QStringLiteral("small.mp4"), 160, 120, 3, false);
    QVERIFY(controller);
    std::unique_ptr<TLMovieAnimationSheetController> sheet(sheetFor(controller, m_grabber, 0, 1, 10, 80));
    QVERIFY(sheet);
    // Starts the request at once, without waiting for the event loop, so that there is a token to
    // post replies with.
    sheet->updatePreview();
    QObject *token = sheet->clientToken();
    QVERIFY(token);
    // A service that stopped at a frame it could not make ends the run with the frames so far.
    const QByteArray png = [] {
        QByteArray data;
        QBuffer buffer(&data);
        buffer.open(QIODevice::WriteOnly);
        QImage(80, 60, QImage::Format_RGB32).save(&buffer, "PNG");
        return data;
    }();
    auto *center = platform::NotificationCenter::defaultCenter();
    // Stands in for the grabber's reply with one of the ten frames asked for. The checks follow
    // without turning the event loop, so the sheet has to take the reply in during the post.
    center->post(TLVideoFramesAvailableNotification, token,
                 {{TLStillpress::framesKey, QVariantList{QVariantMap{{TLStillpress::dataKey, png}}}}});
    QVERIFY(sheet->estimatedFileSize() > 0);
    QVERIFY(sheet->fileSizeString().startsWith(QStringLiteral("Estimated file size: ")));
    // The run ends with one frame of ten: the sheet must fail, offer no GIF, drop its estimate to
    // 0 and let go of the token.
    center->post(TLVideoFramesAvailableNotification, token, {{TLStillpress::completedKey, false}});
    QVERIFY(sheet->failed());
    QVERIFY(sheet->gifData().isEmpty());
    QCOMPARE(sheet->estimatedFileSize(), quint64(0));
    QCOMPARE(sheet->fileSizeString(), QStringLiteral("Estimated file size: —"));
    QVERIFY(!sheet->clientToken());
    // Replies for a request no longer followed change nothing.
    center->post(TLVideoFramesAvailableNotification, token, {{TLStillpress::framesKey, QVariantList{QVariantMap()}}});
    // The frame that came before the failure is kept, and the late reply adds none.
    QCOMPARE(sheet->frames().size(), 1);
}

void TLMovieAnimationSheetControllerTest::endingTheSheetCancelsTheRequestInFlight()
{
    TLMovieController *controller = m_windows->open(QStringLiteral("small.mp4"), 160, 120, 3, false);
    QVERIFY(controller);
    // 3 s at the movie's 25 a second makes 75 frames, so the request is still running when the
    // first of them arrive.
    TLMovieAnimationSheetController *sheet = sheetFor(controller, m_grabber, 0, 3, 1, 160);
    QVERIFY(sheet);
    sheet->updatePreview();
    QObject *token = sheet->clientToken();
    QVERIFY(token);
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->frames().isEmpty(), 20000);
    QCOMPARE(m_grabber->pendingToken(), token);
    TLPreferences::setInt(99, MovieAnimationFrameDelay);
    QPointer<TLMovieAnimationSheetController> ending = sheet;
    sheet->cancel();
    // The request is withdrawn within cancel() itself, but the sheet lives on until the event loop
    // turns. That is why the guarded pointer is checked twice, first as set and then as null.
    QCOMPARE(m_grabber->pendingToken(), nullptr);
    QVERIFY(!ending.isNull());
    QVERIFY(!ending->clientToken());
    QTRY_VERIFY(ending.isNull());
    // Cancel stores nothing.
    QCOMPARE(TLPreferences::intForKey(MovieAnimationFrameDelay), 99);
}

void TLMovieAnimationSheetControllerTest::tooLongASelectionIsRefused()
{
    TLMovieController *controller = m_windows->open(QStringLiteral("small.mp4"), 160, 120, 3, false);
    QVERIFY(controller);
    TLPreferences::setInt(2, MovieAnimationMaximumSeconds);
    QStringList alerts;
    // Answers the alert with its first button, so the test does not stop at it, and keeps the text
    // for the checks.
    platform::Alert::setTestResponder([&alerts](platform::Alert &alert) {
        alerts.append(alert.informativeText);
        return int(platform::Alert::FirstButtonReturn);
    });
    controller->movie()->setSelection(MediaTimeRange{secs(0), secs(2.5)});
    // The action counts as performed even though the selection is refused; the alert and the
    // missing sheet show the refusal.
    QVERIFY(controller->performAction(TLMovieAction::createAnimatedGIF, nullptr));
    QCOMPARE(alerts.size(), 1);
    QVERIFY2(alerts.first().contains(QStringLiteral("2 seconds")), qPrintable(alerts.first()));
    QVERIFY(!controller->window()->findChild<TLMovieAnimationSheetController *>());

    // Two seconds exactly are allowed.
    controller->movie()->setSelection(MediaTimeRange{secs(0), secs(2)});
    QVERIFY(controller->performAction(TLMovieAction::createAnimatedGIF, nullptr));
    QCOMPARE(alerts.size(), 1);
    // The action makes the sheet itself, so the test has to find it among the children of the
    // window.
    auto *sheet = controller->window()->findChild<TLMovieAnimationSheetController *>();
    QVERIFY(sheet);
    sheet->cancel();
    // The preference outlives this test, and a limit of 2 seconds would also bind tests that run
    // later.
    TLPreferences::restoreDefaultValueForKey(MovieAnimationMaximumSeconds);
}
