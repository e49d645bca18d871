/*
 * Tests the contact sheet of a movie from its geometry to the finished image document. A sheet
 * takes its options from the preferences and asks the grabber for frames, which a separate service
 * process sends while events run; previewFinished ends a preview, whether it was completed or
 * broken off. ok() then turns the frames into an image document, and cancel() drops the request.
 * The grabber and the stored options outlive a single test, while the movie windows are replaced
 * after each one. Two tests kill the service halfway to see what the sheet reports and whether it
 * recovers.
 */
#include "tests/Tessellaray/Movie/TLMovieContactSheetControllerTest.h"

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Movies/MoviePlayer.h"
#include "Platform/Windows/Alert.h"
#include "Stillpress/TLStillpress.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Platform/Services/ServiceConnection.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Movie/TLMovieContactSheetController.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLVideoFrameGrabber.h"
#include "tests/Tessellaray/Movie/MovieWindows.h"

#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPointer>
#include <QScopeGuard>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTest>

#include <csignal>

#include <sys/types.h>

using namespace std::chrono_literals;
using platform::Rect;
using platform::Size;

namespace {

// A sheet on the window with the options, frames asked of the grabber; not yet shown.
TLMovieContactSheetController *sheetFor(TLMovieController *controller, TLVideoFrameGrabber *grabber, int across,
                                        int down, int size, bool info)
{
    // Stored before the sheet is made, so that it starts from these options. The whole map is
    // replaced, so nothing is left over from an earlier test, and later checks read it back to see
    // what ok() and cancel() did to it.
    TLPreferences::setObject(QVariantMap{{QStringLiteral("thumbnailCountAcross"), across},
                                         {QStringLiteral("thumbnailCountDown"), down},
                                         {QStringLiteral("thumbnailSize"), size},
                                         {QStringLiteral("showMovieInfo"), info},
                                         {QStringLiteral("showTimeStamp"), true},
                                         {QStringLiteral("showDropShadows"), false},
                                         {QStringLiteral("backgroundColor"), QStringLiteral("{0, 0, 1, 1}")},
                                         {QStringLiteral("textColor"), QStringLiteral("{1, 1, 1, 1}")}},
                             MovieContactSheetSettings);
    // The caller has to see to the sheet's end: a test either holds it in a unique_ptr or lets
    // ok() or cancel() end it, after which it deletes itself.
    TLMovieContactSheetController *sheet = TLMovieContactSheetController::movieContactSheetController();
    sheet->setFrameGrabber(grabber);
    sheet->runForMovieController(controller);
    return sheet;
}

// The document opened since the list was taken; null when there is none.
platform::Document *documentOpenedSince(const QList<platform::Document *> &before)
{
    // When several are new, the last one in the list is returned.
    platform::Document *made = nullptr;
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents())
        if (!before.contains(document))
            made = document;
    return made;
}

} // namespace

TLMovieContactSheetControllerTest::TLMovieContactSheetControllerTest() = default;
TLMovieContactSheetControllerTest::~TLMovieContactSheetControllerTest() = default;

void TLMovieContactSheetControllerTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_windows = std::make_unique<tl::test::MovieWindows>(m_folder.path());
    TLApplication::initializeClass();
    TLMovieDocument::setPlayerOutput(platform::MoviePlayer::Output::None);
    // ok() is expected to open a TLImageDocument, so the class is registered before any test runs.
    registerImageDocumentClass();
    m_grabber = new TLVideoFrameGrabber(QStringLiteral(TL_STILLPRESS), QStringList(), 20s, this);
}

void TLMovieContactSheetControllerTest::cleanupTestCase()
{
    // The sheets and windows work with a bare pointer to the grabber, so the windows go before it.
    m_windows.reset();
    // The grabber is also a child of this object. Deleting it here takes it off the parent's list,
    // so it is not deleted a second time.
    delete m_grabber;
    m_grabber = nullptr;
}

void TLMovieContactSheetControllerTest::cleanup()
{
    // Qt Test calls this after each test function and each data row. The new set is built before
    // the old one is destroyed, both on the same folder. A sheet held by a unique_ptr inside a
    // test is already gone by now.
    m_windows = std::make_unique<tl::test::MovieWindows>(m_folder.path());
}

// The numbers follow from the 160 x 90 picture: 8 more each way gives the cell of 168 x 98, and
// the sheet adds a margin of 8 on each side, so 4 x 168 + 16 = 688 and 3 x 98 + 16 = 310. Turned,
// the cell is 98 x 168 and the sheet 4 x 98 + 16 = 408 by 3 x 168 + 16 = 520.
void TLMovieContactSheetControllerTest::geometryFollowsTheGridAndTheMovie_data()
{
    QTest::addColumn<int>("rotation");
    QTest::addColumn<bool>("info");
    QTest::addColumn<Size>("cell");
    QTest::addColumn<double>("width");
    // The header is left out here, because its height is asked of the sheet when the test runs.
    QTest::addColumn<double>("heightWithoutHeader");
    QTest::addColumn<QString>("frameSize");
    // 4 across, 3 down, pictures of 160 of a 640 x 360 movie.
    QTest::newRow("upright") << 0 << false << Size{168, 98} << 688.0 << 310.0 << QStringLiteral("{160, 90}");
    // The header changes neither the cell nor the width; it is added to the height alone.
    QTest::newRow("upright with header") << 0 << true << Size{168, 98} << 688.0 << 310.0 << QStringLiteral("{160, 90}");
    // Turned, the cells stand up; the frames are asked for upright and turned by the service.
    QTest::newRow("turned") << 90 << false << Size{98, 168} << 408.0 << 520.0 << QStringLiteral("{160, 90}");
}

void TLMovieContactSheetControllerTest::geometryFollowsTheGridAndTheMovie()
{
    QFETCH(int, rotation);
    QFETCH(bool, info);
    QFETCH(Size, cell);
    QFETCH(double, width);
    QFETCH(double, heightWithoutHeader);
    QFETCH(QString, frameSize);
    TLMovieController *controller = m_windows->open(QStringLiteral("wide.mp4"), 640, 360, 1, false);
    QVERIFY(controller);
    if (rotation != 0)
        controller->geometry()->rotateRight(nullptr);
    std::unique_ptr<TLMovieContactSheetController> sheet(sheetFor(controller, m_grabber, 4, 3, 160, info));
    QCOMPARE(sheet->cellSize(), cell);
    // headerHeight() gives the height a header would take even when it is turned off, so the
    // option decides whether it counts.
    const double header = info ? sheet->headerHeight() : 0;
    QVERIFY(sheet->headerHeight() > 16);
    QCOMPARE(sheet->dimensions(), (Size{width, heightWithoutHeader + header}));
    // Whole numbers print without decimals, so the upright sheet reads "688 × 310 pixels".
    QCOMPARE(sheet->dimensionsString(),
             QStringLiteral("%1 × %2 pixels").arg(width).arg(heightWithoutHeader + header));
    const QVariantMap request = sheet->requestOptions();
    // The size before turning, so it stays {160, 90} in the turned row too, where the rotation
    // goes along as a transform.
    QCOMPARE(request.value(TLStillpress::frameSizeKey).toString(), frameSize);
    const QVariantMap transforms = request.value(TLStillpress::transformsKey).toMap();
    if (rotation == 0)
        QVERIFY(transforms.isEmpty());
    else
        QCOMPARE(transforms.value(TLStillpress::rotationKey).toInt(), rotation);
    // Turning the header on or off keeps the frames and only moves them.
    sheet->updatePreview();
    const Rect first = sheet->frameForCell(0);
    QCOMPARE(first.origin.x, 8.0);
    // Heights count up from the bottom, so the first cell ends 8 below the header: at 310 - 8 =
    // 302 in an upright sheet without one.
    QCOMPARE(first.maxY(), sheet->dimensions().height - 8 - header);
    sheet->setOption(QStringLiteral("showMovieInfo"), !info);
    // The option was just reversed: a sheet that had a header is back at the bare height, and one
    // that had none has gained it.
    QCOMPARE(sheet->dimensions().height, heightWithoutHeader + (info ? 0 : sheet->headerHeight()));
    QCOMPARE(sheet->frameCount(), 12);
}

void TLMovieContactSheetControllerTest::requestSpreadsTheFramesOverTheMovie_data()
{
    QTest::addColumn<int>("across");
    QTest::addColumn<int>("down");
    QTest::addColumn<qint64>("interval");
    // One second at 600 a second: 600 / 11 truncated, so the last frame is at 594.
    QTest::newRow("12 cells") << 4 << 3 << qint64(54);
    // Two frames have one gap between them, so the interval is the whole movie, 600 / 1.
    QTest::newRow("2 cells: start and end") << 2 << 1 << qint64(600);
    // One frame has no gap to divide by, so the interval is 0.
    QTest::newRow("1 cell: the first frame") << 1 << 1 << qint64(0);
}

void TLMovieContactSheetControllerTest::requestSpreadsTheFramesOverTheMovie()
{
    QFETCH(int, across);
    QFETCH(int, down);
    QFETCH(qint64, interval);
    TLMovieController *controller = m_windows->open(QStringLiteral("wide.mp4"), 640, 360, 1, false);
    QVERIFY(controller);
    // The expected intervals rest on this duration, so it is checked first.
    QCOMPARE(controller->asset()->duration(), (platform::MediaTime{600, 600, 0}));
    std::unique_ptr<TLMovieContactSheetController> sheet(sheetFor(controller, m_grabber, across, down, 160, false));
    const QVariantMap request = sheet->requestOptions();
    QCOMPARE(request.value(TLStillpress::frameCountKey).toLongLong(), qint64(across * down));
    QCOMPARE(request.value(TLStillpress::intervalKey).toLongLong(), interval);
    // The key is left out altogether, not sent as false.
    QVERIFY(!request.contains(TLStillpress::requiresAllFramesKey));
}

void TLMovieContactSheetControllerTest::cellsAreNumberedRowByRowFromTheTop()
{
    TLMovieController *controller = m_windows->open(QStringLiteral("wide.mp4"), 640, 360, 1, false);
    QVERIFY(controller);
    std::unique_ptr<TLMovieContactSheetController> sheet(sheetFor(controller, m_grabber, 4, 3, 160, false));
    sheet->updatePreview();
    const struct
    {
        // Cells count from 0, rows and columns from 1, which leaves 0 to mean outside the grid.
        // With 4 across, cell 11 is in row 11 / 4 + 1 = 3 and column 11 % 4 + 1 = 4. Cell 12 is
        // one past the end and -1 is before the start.
        int cell, row, column;
    } cells[] = {{0, 1, 1}, {3, 1, 4}, {4, 2, 1}, {11, 3, 4}, {12, 0, 0}, {-1, 0, 0}};
    for (const auto &expected : cells) {
        QCOMPARE(sheet->rowOfCell(expected.cell), expected.row);
        QCOMPARE(sheet->columnOfCell(expected.cell), expected.column);
    }
    // Row 1 at the top, under the margin; row 3 at the bottom, on it.
    QCOMPARE(sheet->frameForCell(0), Rect(8, 8 + 2 * 98, 168, 98));
    // Cell 0 begins at 8 + 196 = 204 and ends at 302, which is 8 under the top of the 310 high
    // sheet; cell 11 begins at 8 + 504 = 512 across.
    QCOMPARE(sheet->frameForCell(11), Rect(8 + 3 * 168, 8, 168, 98));
    QCOMPARE(sheet->frameForCell(12), Rect());
}

void TLMovieContactSheetControllerTest::okOpensTheSheetWithEveryFrameAsAnImageDocument()
{
    TLMovieController *controller = m_windows->open(QStringLiteral("three.mp4"), 160, 120, 3, false);
    QVERIFY(controller);
    TLMovieContactSheetController *sheet = sheetFor(controller, m_grabber, 3, 2, 80, true);
    // updatePreview() is not called in this test: the sheet fetches its first preview by itself,
    // and the signal comes once events run.
    QSignalSpy finished(sheet, &TLMovieContactSheetController::previewFinished);
    QVERIFY(finished.wait(20000));
    QVERIFY(sheet->previewFinishedUpdating());
    QVERIFY(!sheet->clientToken());
    const QVariantList frames = sheet->frames();
    QCOMPARE(frames.size(), 6);
    // Six frames a fifth of the movie apart (1800 / 5); the last, at the very end, may come from
    // just before it.
    for (int i = 0; i < frames.size(); ++i) {
        const QVariantMap frame = frames.at(i).toMap();
        const std::optional<platform::MediaTime> time =
            platform::MediaTime::fromText(frame.value(TLStillpress::timeKey).toString());
        QVERIFY(time);
        QCOMPARE(time->timeScale, qint64(600));
        // The times expected are 0, 360, 720, 1080 and 1440. The sixth would be 1800, the end of
        // the movie, and may come up to 60 / 600 = 0.1 s early.
        if (i < frames.size() - 1)
            QCOMPARE(time->value, qint64(i * 360));
        else
            QVERIFY(time->value <= 1800 && time->value >= 1740);
        QCOMPARE(QImage::fromData(frame.value(TLStillpress::dataKey).toByteArray()).size(), QSize(80, 60));
    }

    const QImage rendered = sheet->renderedSheet();
    // A picture of 80 x 60 makes a cell of 88 x 68, so the sheet is 3 x 88 + 16 = 280 wide and 2 x
    // 68 + 16 = 152 high, plus the header.
    QCOMPARE(rendered.size(), QSize(3 * 88 + 16, 2 * 68 + 16 + sheet->headerHeight()));
    // The margin shows the background; each picture's middle shows its frame's middle.
    QCOMPARE(rendered.pixelColor(2, rendered.height() - 2), QColor(Qt::blue));
    for (int i = 0; i < frames.size(); ++i) {
        // The cell's rectangle counts up from the bottom but an image's rows count down from the
        // top, so the row is found from the height less maxY(). For cell 0 that is the header plus
        // 8, and the point looked at is column 8 + 4 + 60 = 72 and row header + 32.
        const Rect cell = sheet->frameForCell(i);
        const QImage frame = QImage::fromData(frames.at(i).toMap().value(TLStillpress::dataKey).toByteArray());
        const QColor expected = frame.pixelColor(60, 20);
        // The frame's (60, 20) from its top-left, inside the cell's 4-point margin.
        const QColor shown = rendered.pixelColor(int(cell.minX()) + 4 + 60, rendered.height() - int(cell.maxY()) + 4 + 20);
        // Each channel may differ by up to 7, so the drawn picture need not match its frame to the
        // bit.
        QVERIFY2(std::abs(shown.red() - expected.red()) < 8 && std::abs(shown.green() - expected.green()) < 8
                     && std::abs(shown.blue() - expected.blue()) < 8,
                 qPrintable(QStringLiteral("cell %1: %2 for %3").arg(i).arg(shown.name(), expected.name())));
    }

    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    // Taken before ok(), since the new document is found by comparing the lists.
    const QList<platform::Document *> before = documents->documents();
    // The sheet deletes itself after ok(). The guarded pointer turns null when that happens, and
    // the plain one must not be used from then on.
    QPointer<TLMovieContactSheetController> ending = sheet;
    sheet->ok();
    QTRY_VERIFY(ending.isNull());
    auto *image = qobject_cast<TLImageDocument *>(documentOpenedSince(before));
    QVERIFY(image);
    // The document is not yet saved anywhere: it has no URL, and its name is the movie's without
    // the extension.
    QVERIFY(image->fileURL().isEmpty());
    QCOMPARE(image->displayName(), QStringLiteral("three"));
    QCOMPARE(image->naturalContentSize(), std::optional<QSizeF>(QSizeF(rendered.size())));
    // The options are kept for the next sheet.
    QCOMPARE(TLPreferences::objectForKey(MovieContactSheetSettings).toMap().value(QStringLiteral("thumbnailSize")).toInt(), 80);
    image->close();
}

void TLMovieContactSheetControllerTest::endingTheSheetCancelsTheRequestInFlight()
{
    TLMovieController *controller = m_windows->open(QStringLiteral("three.mp4"), 160, 120, 3, false);
    QVERIFY(controller);
    // A hundred frames, so that the request is still running after the first one has arrived.
    TLMovieContactSheetController *sheet = sheetFor(controller, m_grabber, 10, 10, 80, false);
    sheet->updatePreview();
    QObject *token = sheet->clientToken();
    QVERIFY(token);
    // Wait for the first frame, so the request is running in the service.
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->frames().isEmpty(), 20000);
    QCOMPARE(m_grabber->pendingToken(), token);
    // Changed so that there is something to throw away: cancel() must not store the 7.
    sheet->setOption(QStringLiteral("thumbnailCountAcross"), 7);
    QPointer<TLMovieContactSheetController> ending = sheet;
    // The sheet is deleted later, when events run, so it can still be asked about its token right
    // after this call.
    sheet->cancel();
    // Cancelled at once, not when the sheet is gone.
    QCOMPARE(m_grabber->pendingToken(), nullptr);
    QVERIFY(!ending.isNull());
    QVERIFY(!ending->clientToken());
    QTRY_VERIFY(ending.isNull());
    // Cancel keeps the options that were stored.
    QCOMPARE(TLPreferences::objectForKey(MovieContactSheetSettings).toMap().value(QStringLiteral("thumbnailCountAcross")).toInt(), 10);
}

void TLMovieContactSheetControllerTest::aKilledServiceStopsThePreviewAndSaysSo()
{
    TLMovieController *controller = m_windows->open(QStringLiteral("three.mp4"), 160, 120, 3, false);
    QVERIFY(controller);
    // Emptied so that the single entry expected below can only come from this kill.
    TLLogPanelController::sharedInstance()->clear();
    // As many frames as the sheet takes, so the service is still at work when it is killed.
    std::unique_ptr<TLMovieContactSheetController> sheet(sheetFor(controller, m_grabber, 20, 40, 80, false));
    QSignalSpy finished(sheet.get(), &TLMovieContactSheetController::previewFinished);
    sheet->updatePreview();
    QTRY_VERIFY_WITH_TIMEOUT(!sheet->frames().isEmpty(), 20000);
    const qint64 pid = m_grabber->connection()->processId();
    QVERIFY(pid > 0);
    // SIGKILL cannot be caught, so the service has no chance to say goodbye; the sheet has to
    // learn of its end from the lost process.
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    // The signal also comes for a preview that failed, so nobody waits forever for the rest of the
    // frames.
    QVERIFY(finished.wait(20000));
    QVERIFY(sheet->previewFinishedUpdating());
    // Fewer than the 20 x 40 = 800 asked for, which shows that the service did not finish before
    // it was killed.
    QVERIFY(sheet->frames().size() < 800);

    // The sheet says what happened in place of a bar that would never fill.
    auto *progress = sheet->findChild<QProgressBar *>(QStringLiteral("progress"));
    auto *failure = sheet->findChild<QLabel *>(QStringLiteral("failure"));
    QVERIFY(progress && failure);
    QVERIFY(progress->isHidden());
    QVERIFY(!failure->isHidden());
    const QString report = sheet->failure();
    QVERIFY2(report.contains(QStringLiteral("\u201cthree.mp4\u201d")) && report.contains(QLatin1String("killed")), qPrintable(report));
    // At the sheet's first size, on the lines it needs: the layout gives them their height,
    // below the preview and its scroll bar rather than partly under them.
    QScrollArea *preview = nullptr;
    // A scroll area keeps its content inside a viewport widget, so it is not the direct parent;
    // the loop climbs until it meets the scroll area or runs out of parents.
    for (QWidget *view = sheet->findChild<QWidget *>(QStringLiteral("preview")); view && !preview;
         view = view->parentWidget())
        preview = qobject_cast<QScrollArea *>(view);
    QVERIFY(preview && sheet->isVisible());
    // Guards the checks that follow: the text must need more than one and a half line heights, so
    // two lines or more. With a spacing of 16 the limit is 24, which one line misses and two lines
    // pass.
    QVERIFY2(failure->heightForWidth(failure->width()) > failure->fontMetrics().lineSpacing() * 3 / 2,
             "the report fits one line: the sheet's layout is not put to the test");
    // The layout gives the label its new height while events run, so this is waited for.
    QTRY_VERIFY2(failure->height() >= failure->heightForWidth(failure->width()),
                 qPrintable(QStringLiteral("%1 high, its lines %2")
                                .arg(failure->height())
                                .arg(failure->heightForWidth(failure->width()))));
    // Both edges are converted to the sheet's coordinates, where y grows downwards; the label and
    // the preview need not have the same parent.
    const int reportTop = failure->mapTo(sheet.get(), QPoint(0, 0)).y();
    const int previewBottom = preview->mapTo(sheet.get(), QPoint(0, preview->height())).y();
    QVERIFY2(
        reportTop >= previewBottom && reportTop + failure->height() <= sheet->height(),
        qPrintable(QStringLiteral("the report from %1 to %2, the preview's bottom at %3; the sheet %4 high")
                       .arg(reportTop)
                       .arg(reportTop + failure->height())
                       .arg(previewBottom)
                       .arg(sheet->height())));
    // The whole report, wrapped onto the lines it needs, however narrow the sheet.
    QVERIFY(failure->wordWrap());
    // Narrowing the label must leave its text whole, not shortened to fit.
    failure->resize(120, failure->height());
    QCOMPARE(failure->text(), report);
    // So does the log panel.
    const QList<QVariantMap> entries = TLLogPanelController::sharedInstance()->entries();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().value(QStringLiteral("message")).toString(), report);

    // The next preview starts a new service and clears the report.
    sheet->setOption(QStringLiteral("thumbnailCountAcross"), 2);
    sheet->setOption(QStringLiteral("thumbnailCountDown"), 1);
    sheet->updatePreview();
    // The old report has to go as soon as the preview starts, before any frame has come.
    QVERIFY(failure->isHidden());
    QVERIFY(!progress->isHidden());
    // The spy already holds the signal of the failed preview, but wait() returns true only for a
    // new one.
    QVERIFY(finished.wait(20000));
    QCOMPARE(sheet->frames().size(), 2);
    QVERIFY(sheet->failure().isEmpty());
    QVERIFY(failure->isHidden());
}

void TLMovieContactSheetControllerTest::okAfterAKilledServiceFinishesTheSheetOrRefusesIt()
{
    TLMovieController *controller = m_windows->open(QStringLiteral("three.mp4"), 160, 120, 3, false);
    QVERIFY(controller);
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    QStringList alerts;
    // Answers alerts in place of a user, who would otherwise have to press a button, and keeps
    // their text for the checks.
    platform::Alert::setTestResponder([&](platform::Alert &alert) {
        alerts.append(alert.messageText + QLatin1Char('\n') + alert.informativeText);
        return int(platform::Alert::FirstButtonReturn);
    });
    // The responder refers to the local list of alerts, so it has to be removed on each way out,
    // including a failed check that returns early.
    const auto noResponder = qScopeGuard([] { platform::Alert::setTestResponder({}); });
    const auto killService = [this] {
        const qint64 pid = m_grabber->connection()->processId();
        // A pid of 0 or less would make kill() signal a whole group of processes, the test's own
        // among them, so it is ruled out first. The pid is read anew on each call, because a
        // restarted service is another process.
        return pid > 0 && ::kill(pid_t(pid), SIGKILL) == 0;
    };
    // A sheet of as many frames as it takes, whose service is killed while it sends them.
    const auto killedMidway = [&](QPointer<TLMovieContactSheetController> &sheet) {
        // Handed back through the parameter, because a failed QVERIFY does a plain return and so
        // the lambda cannot return a value. That return leaves the lambda alone, which is why the
        // callers ask currentTestFailed() before they go on.
        sheet = sheetFor(controller, m_grabber, 20, 40, 80, false);
        QSignalSpy finished(sheet.data(), &TLMovieContactSheetController::previewFinished);
        sheet->updatePreview();
        QTRY_VERIFY_WITH_TIMEOUT(!sheet->frames().isEmpty(), 20000);
        QVERIFY(killService());
        QVERIFY(finished.wait(20000));
        QVERIFY(!sheet->failure().isEmpty());
        QVERIFY(sheet->frames().size() < 800);
    };
    const QList<platform::Document *> before = documents->documents();

    // OK asks a new service for the frames, waits for them and makes the whole sheet.
    QPointer<TLMovieContactSheetController> finishing;
    killedMidway(finishing);
    if (QTest::currentTestFailed())
        return;
    finishing->ok();
    // ok() returns before the sheet is made: it has opened a new request and remembers that the
    // document is still owed.
    QVERIFY(finishing->waitingToMakeSheet());
    QVERIFY(finishing->clientToken());
    // The sheet's going is the sign that it is done. The limit is longer than elsewhere, as up to
    // 800 frames may have to come.
    QTRY_VERIFY_WITH_TIMEOUT(finishing.isNull(), 60000);
    QVERIFY(alerts.isEmpty());
    auto *image = qobject_cast<TLImageDocument *>(documentOpenedSince(before));
    QVERIFY(image);
    // Closed here so that the list of documents is back to the one taken before, which the last
    // check relies on.
    image->close();

    // When the new service is killed too, the sheet is refused with the reason and stays open.
    QPointer<TLMovieContactSheetController> refused;
    killedMidway(refused);
    if (QTest::currentTestFailed())
        return;
    // A refused sheet stays open and does not delete itself, so the test takes ownership; the
    // first sheet ended by itself and needed no owner.
    const std::unique_ptr<TLMovieContactSheetController> owner(refused.data());
    refused->ok();
    QTRY_VERIFY_WITH_TIMEOUT(!refused->frames().isEmpty(), 20000);
    QVERIFY(killService());
    // The wait for the document must be given up when the second service dies too, or the sheet
    // would stay waiting.
    QTRY_VERIFY_WITH_TIMEOUT(!refused->waitingToMakeSheet(), 20000);
    QVERIFY(!refused.isNull());
    QCOMPARE(alerts.size(), 1);
    // The alert must carry the sheet's own report, so that the user reads the reason along with
    // the refusal.
    QVERIFY2(alerts.first().contains(QLatin1String("missing")) && alerts.first().contains(refused->failure()),
             qPrintable(alerts.first()));
    // The refused sheet has opened nothing, not even a document with part of the frames.
    QCOMPARE(documents->documents(), before);
}
