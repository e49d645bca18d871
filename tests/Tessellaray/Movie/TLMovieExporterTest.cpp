/*
 * Runs exports through TLMovieExporter against a real service process and judges them by the
 * exportEnded signal, the task handles and the files left on disk. initTestCase makes the two
 * movies that the tests share, and documents opened along the way stay in m_documents until
 * cleanupTestCase. Requests come from a document where presets are under test, and from requestFor
 * where queueing, cancelling and failures are. Results from the service arrive through the event
 * loop, so the tests wait with the QTRY macros and then read the spy by index, in the order in
 * which the exports ended.
 */
#include "tests/Tessellaray/Movie/TLMovieExporterTest.h"

#include "Platform/Documents/SavePanel.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Services/ServiceConnection.h"
#include "Platform/Types/TypeRegistry.h"
#include "Reelpress/TLReelpress.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLTagCollection.h"
#include "Tessellaray/Source/Core/TLTasksPanelController.h"
#include "Tessellaray/Source/Movie/TLMovieController.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLMovieExportAccessoryViewController.h"
#include "Tessellaray/Source/Movie/TLMovieExportPresets.h"
#include "Tessellaray/Source/Movie/TLMovieExporter.h"
#include "tests/Support/ScratchVolume.h"
#include "tests/Support/TestMovies.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTest>

#include <csignal>
#include <memory>

#include <sys/types.h>

using namespace std::chrono_literals;
using platform::MovieAsset;

namespace {

// TL_REELPRESS has to be a string literal defined by the build, because QStringLiteral works on
// literals only. A new exporter per test keeps one test's queue out of the next.
std::unique_ptr<TLMovieExporter> makeExporter()
{
    return std::make_unique<TLMovieExporter>(QStringLiteral(TL_REELPRESS), QStringList(), 20s);
}

// The arguments of exportEnded under readable names. The order of the members matters, since
// endedAt fills them by position.
struct Ended
{
    quint64 requestID = 0;
    QString outPath;
    bool written = false;
    bool cancelled = false;
};

// The index must be below spy.size(), so callers check the size first. An argument the signal
// lacks would read as 0, empty or false instead of failing here.
Ended endedAt(const QSignalSpy &spy, int index)
{
    const QList<QVariant> arguments = spy.at(index);
    return {arguments.value(0).toULongLong(), arguments.value(1).toString(), arguments.value(2).toBool(), arguments.value(3).toBool()};
}

// Builds a request without a document, so no window or preset decides the size. 160 × 120 is the
// size of m_movie and half of m_long on each side.
QVariantMap requestFor(const QString &movie, const QString &outPath)
{
    return {{TLReelpress::movieDataKey, MovieAsset::open(movie).description()},
            {TLReelpress::outPathKey, outPath},
            {TLReelpress::widthKey, 160},
            {TLReelpress::heightKey, 120},
            {TLReelpress::bitrateKey, 1200}};
}

// Hidden files are listed too, so that a temporary file with a leading dot would also show up as a
// leftover.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
}

} // namespace

void TLMovieExporterTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    // This and the player output are set for the whole class, so they come before the first
    // document is made.
    TLApplication::initializeClass();
    TLMovieDocument::setPlayerOutput(platform::MoviePlayer::Output::None);
    m_movie = m_folder.filePath(QStringLiteral("clip.mp4"));
    QVERIFY(tl::test::makeTestMovie(m_movie, 160, 120, QStringLiteral("10"), 1, true));
    // Six seconds give the tests that kill or cancel an export time to catch it while it is still
    // running.
    m_long = m_folder.filePath(QStringLiteral("long.mp4"));
    QVERIFY(tl::test::makeTestMovie(m_long, 320, 240, QStringLiteral("25"), 6, true));
}

void TLMovieExporterTest::cleanupTestCase()
{
    // Deleting here rather than in the tests covers those that stop early, since a failed QVERIFY
    // returns from the test function at once.
    qDeleteAll(m_documents);
}

// The rows expect the tallest preset that the content height reaches to be selected: 1200 lines
// select preset 3, whose 1080 lines at 4:3 give 1440 × 1080. Without a picture only 0 and 4
// remain.
void TLMovieExporterTest::theExportPanelOffersThePresetsThatFit_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<double>("contentHeight"); // 0: no window
    QTest::addColumn<QList<int>>("offered");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QString>("details");

    QTest::newRow("up to 480 lines") << "video" << 480.0 << QList<int>{0, 1, 4} << 1 << QString::fromUtf8("Dimensions: 640 × 480");
    QTest::newRow("up to 720 lines") << "video" << 720.0 << QList<int>{0, 1, 2, 4} << 2 << QString::fromUtf8("Dimensions: 960 × 720");
    QTest::newRow("above 720 lines") << "video" << 1200.0 << QList<int>{0, 1, 2, 3, 4} << 3 << QString::fromUtf8("Dimensions: 1440 × 1080");
    QTest::newRow("sound only") << "sound" << 0.0 << QList<int>{0, 4} << 4 << QStringLiteral("Sample rate: 44.100 kHz \nData rate: 256 kbps");
}

void TLMovieExporterTest::theExportPanelOffersThePresetsThatFit()
{
    QFETCH(QString, kind);
    QFETCH(double, contentHeight);
    QFETCH(QList<int>, offered);
    QFETCH(int, selected);
    QFETCH(QString, details);

    QString path = m_movie;
    if (kind == QLatin1String("sound")) {
        path = m_folder.filePath(QStringLiteral("tone.m4a"));
        // The tone is one second of sine from ffmpeg's lavfi source. It is made once and reused if
        // the file is already there.
        QVERIFY(QFileInfo::exists(path) ||
                tl::test::makeMovie(path, {QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("sine=d=1")}));
    }
    auto *document = new TLMovieDocument;
    // Listed before the first check that could return, so the document is deleted even when
    // opening it fails.
    m_documents.append(document);
    platform::Error error;
    QVERIFY(document->initWithContentsOfURL(QUrl::fromLocalFile(path), QFileInfo(path).suffix(), &error));
    if (contentHeight > 0) {
        document->makeWindowControllers();
        auto *controller = qobject_cast<TLMovieController *>(document->windowControllers().value(0));
        QVERIFY(controller);
        // The small clip stands in for larger movies by having its natural size overridden: 1200
        // becomes 1600 × 1200. The product is taken in double, so no height is cut to whole
        // numbers.
        controller->geometry()->setNaturalSize({contentHeight * 4 / 3, contentHeight});
    }
    // Declared before the accessory, which holds a pointer to it, so that the panel is destroyed
    // after it.
    platform::SavePanel panel;
    TLMovieExportAccessoryViewController accessory(document, &panel);
    QList<int> tags;
    // Separators carry no data, so their invalid tags are left out and only the presets are
    // compared, in their order.
    for (int index = 0; index < accessory.optionsPopUp()->count(); ++index) {
        const QVariant tag = accessory.optionsPopUp()->itemData(index);
        if (tag.isValid())
            tags.append(tag.toInt());
    }
    QCOMPARE(tags, offered);
    // Separators only between groups.
    QVERIFY(accessory.optionsPopUp()->itemData(0).isValid());
    QVERIFY(accessory.optionsPopUp()->itemData(accessory.optionsPopUp()->count() - 1).isValid());
    QCOMPARE(accessory.selectedOption(), selected);
    const QString extension = QString::fromLatin1(TLMovieExportPresets::fileExtension(selected));
    // Nothing has been chosen yet, so the accessory must already set up the panel for its initial
    // preset when it is constructed.
    QCOMPARE(panel.preferredExtension, extension);
    QCOMPARE(panel.allowedFileTypes, QStringList(platform::TypeRegistry::identifierForExtension(extension)));
    QVERIFY2(accessory.detailsText().contains(details), qPrintable(accessory.detailsText()));
    // A preset the pop-up does not offer is refused.
    if (!offered.contains(3)) {
        // Preset 3 is missing from every row but the one with 1200 lines, so the other three rows
        // take this path.
        accessory.setSelectedOption(3);
        QCOMPARE(accessory.selectedOption(), selected);
    }
}

void TLMovieExporterTest::theNameTakesTheExtensionOfThePreset()
{
    auto *document = new TLMovieDocument;
    m_documents.append(document);
    platform::Error error;
    QVERIFY(document->initWithContentsOfURL(QUrl::fromLocalFile(m_movie), QStringLiteral("mp4"), &error));
    document->makeWindowControllers();
    // What the name field shows as the panel opens and after each choice of a preset.
    QStringList names;
    // The runner plays the person at the panel. It captures names by reference, so it must be gone
    // before names is, which the guard below sees to on early returns too.
    platform::SavePanel::setTestRunner([&names](platform::SavePanel &panel) {
        names << panel.nameFieldStringValue;
        auto *presets = panel.accessoryView ? panel.accessoryView->findChild<QComboBox *>(QStringLiteral("optionsPopUp"))
                                            : nullptr;
        // Without the pop-up only one name is noted, so the comparison at the end fails rather
        // than the runner crashing.
        if (!presets)
            return int(platform::SavePanel::Cancel);
        // Sound and picture presets alternate, so each choice has to change the extension left by
        // the one before.
        for (int preset : {int(TLMovieExportPresets::AudioOnly), int(TLMovieExportPresets::Up480),
                           int(TLMovieExportPresets::AudioOnly), int(TLMovieExportPresets::CurrentSize)}) {
            const int index = presets->findData(preset);
            presets->setCurrentIndex(index);
            // QComboBox emits activated only for a choice made by the user, not for
            // setCurrentIndex, so the signal is sent by hand.
            Q_EMIT presets->activated(index);
            names << panel.nameFieldStringValue;
        }
        return int(platform::SavePanel::Cancel);
    });
    const auto noRunner = qScopeGuard([] { platform::SavePanel::setTestRunner({}); });
    document->exportDocument();
    // The current size of a movie with pictures is a movie again.
    QCOMPARE(names, (QStringList{QStringLiteral("clip.mp4"), QStringLiteral("clip.m4a"), QStringLiteral("clip.mp4"),
                                 QStringLiteral("clip.m4a"), QStringLiteral("clip.mp4")}));
}

void TLMovieExporterTest::eachPresetGivesAPlayableMovie_data()
{
    QTest::addColumn<int>("preset");
    QTest::addColumn<QSize>("expected"); // 0 × 0: sound only

    // The window shows the movie at 1600 × 1200, so that every preset scales it.
    QTest::newRow("current size") << int(TLMovieExportPresets::CurrentSize) << QSize(1600, 1200);
    QTest::newRow("480") << int(TLMovieExportPresets::Up480) << QSize(640, 480);
    QTest::newRow("720") << int(TLMovieExportPresets::Up720) << QSize(960, 720);
    QTest::newRow("1080") << int(TLMovieExportPresets::Up1080) << QSize(1440, 1080);
    // QSize() is -1 × -1, for which isEmpty() is true, and the test takes that to mean no video
    // track.
    QTest::newRow("audio only") << int(TLMovieExportPresets::AudioOnly) << QSize();
}

void TLMovieExporterTest::eachPresetGivesAPlayableMovie()
{
    QFETCH(int, preset);
    QFETCH(QSize, expected);

    auto *document = new TLMovieDocument;
    m_documents.append(document);
    platform::Error error;
    QVERIFY(document->initWithContentsOfURL(QUrl::fromLocalFile(m_movie), QStringLiteral("mp4"), &error));
    document->makeWindowControllers();
    auto *controller = qobject_cast<TLMovieController *>(document->windowControllers().value(0));
    QVERIFY(controller);
    // Set before exportRequest, which takes the size to scale from out of the document: 1600 ×
    // 1200 limited to 480 lines gives 640 × 480.
    controller->geometry()->setNaturalSize({1600, 1200});

    const auto exporter = makeExporter();
    // The spy is connected before the request is queued, so an early end cannot be missed.
    QSignalSpy ended(exporter.get(), &TLMovieExporter::exportEnded);
    const QString extension = preset == TLMovieExportPresets::AudioOnly ? QStringLiteral("m4a") : QStringLiteral("mp4");
    const QString out = m_folder.filePath(QStringLiteral("preset%1.%2").arg(preset).arg(extension));
    const QVariantMap request = document->exportRequest(out, preset, {QStringLiteral("Red")});
    QVERIFY(!request.isEmpty());
    const quint64 requestID = exporter->queueRequest(request);
    // Zero is kept for no request, as pendingRequestID() reports when nothing is in flight.
    QVERIFY(requestID > 0);
    QVERIFY(exporter->taskForRequest(requestID));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 60000);

    const Ended end = endedAt(ended, 0);
    QCOMPARE(end.requestID, requestID);
    QVERIFY(end.written);
    // By the time the end is seen the exporter has let go of the task, so a lookup by ID finds
    // nothing.
    QVERIFY(!exporter->taskForRequest(requestID));
    const MovieAsset written = MovieAsset::open(out);
    QVERIFY(!written.isNull());
    QVERIFY(written.formatName().contains(QLatin1String("mp4")));
    QCOMPARE(written.hasVideo(), !expected.isEmpty());
    if (!expected.isEmpty()) {
        const platform::Size size = tl::test::videoSizeOf(written);
        QCOMPARE(QSize(int(size.width), int(size.height)), expected);
    }
    // Encoders work in whole frames and may pad the sound, so the length is allowed to be off by
    // up to 0.15 s.
    QVERIFY2(std::abs(written.duration().seconds() - 1.0) < 0.15, qPrintable(QString::number(written.duration().seconds())));
    // The tag handed to exportRequest has to arrive on the written file.
    QCOMPARE(TLTagCollection::tagNamesForFileAtPath(out), std::optional<QStringList>(QStringList{QStringLiteral("Red")}));
    QVERIFY(QFile::remove(out));
}

void TLMovieExporterTest::aKilledServiceFailsTheExportAndTheNextSucceeds()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto exporter = makeExporter();
    QSignalSpy ended(exporter.get(), &TLMovieExporter::exportEnded);
    const QString doomed = folder.filePath(QStringLiteral("doomed.mp4"));
    const quint64 first = exporter->queueRequest(requestFor(m_long, doomed));
    // Killed once it is under way.
    const TLTasksPanelController::TaskHandle task = exporter->taskForRequest(first);
    QVERIFY(task);
    // Progress above zero shows that the service is running and has begun on this movie, so its
    // process ID is valid and the kill lands in the middle of the export.
    QTRY_VERIFY_WITH_TIMEOUT(task->fraction > 0, 30000);
    const qint64 pid = exporter->connection()->processId();
    QVERIFY(pid > 0);
    // SIGKILL cannot be caught, so the service can neither answer nor clean up. The exporter has
    // to notice the loss itself, report a failure and remove what was written.
    QCOMPARE(::kill(pid_t(pid), SIGKILL), 0);
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 30000);
    QVERIFY(!endedAt(ended, 0).written);
    QVERIFY(!endedAt(ended, 0).cancelled);
    QVERIFY(!exporter->taskForRequest(first));
    // Nothing half-written stays.
    QCOMPARE(filesIn(folder.path()), QStringList());

    const QString next = folder.filePath(QStringLiteral("next.mp4"));
    // The same exporter is used again, so it must get a new service process in place of the killed
    // one.
    exporter->queueRequest(requestFor(m_movie, next));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 60000);
    QVERIFY(endedAt(ended, 1).written);
    QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("next.mp4")});
}

void TLMovieExporterTest::aQueuedExportWaitsAndItsCancelDropsIt()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto exporter = makeExporter();
    QSignalSpy ended(exporter.get(), &TLMovieExporter::exportEnded);
    const quint64 first = exporter->queueRequest(requestFor(m_movie, folder.filePath(QStringLiteral("first.mp4"))));
    const quint64 second = exporter->queueRequest(requestFor(m_movie, folder.filePath(QStringLiteral("second.mp4"))));
    const quint64 third = exporter->queueRequest(requestFor(m_movie, folder.filePath(QStringLiteral("third.mp4"))));
    QVERIFY(first < second && second < third);
    // The event loop has not run since the requests were queued, so the first cannot have ended
    // yet and the states checked here are settled.
    QCOMPARE(exporter->pendingRequestID(), first);
    QVERIFY(!exporter->taskForRequest(first)->queued);
    QVERIFY(exporter->taskForRequest(second)->queued);

    const TLTasksPanelController::TaskHandle secondTask = exporter->taskForRequest(second);
    // The flag is set before cancelTask, the same two steps that stand for the panel's cancel
    // button in the next test.
    secondTask->cancelled = true;
    exporter->cancelTask(secondTask);
    // There is no waiting here: a request that was still queued has to end within cancelTask
    // itself.
    QCOMPARE(ended.size(), 1);
    QCOMPARE(endedAt(ended, 0).requestID, second);
    QVERIFY(endedAt(ended, 0).cancelled);
    QVERIFY(!exporter->taskForRequest(second));
    // Only the third request is counted, since the first is in flight and the second was dropped.
    QCOMPARE(exporter->queuedRequestCount(), 1);

    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 3, 60000);
    QCOMPARE(endedAt(ended, 1).requestID, first);
    QCOMPARE(endedAt(ended, 2).requestID, third);
    QVERIFY(endedAt(ended, 1).written && endedAt(ended, 2).written);
    QStringList files = filesIn(folder.path());
    files.sort();
    QCOMPARE(files, (QStringList{QStringLiteral("first.mp4"), QStringLiteral("third.mp4")}));
}

void TLMovieExporterTest::cancellingTheExportInFlightLeavesNothing()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto exporter = makeExporter();
    QSignalSpy ended(exporter.get(), &TLMovieExporter::exportEnded);
    const quint64 first = exporter->queueRequest(requestFor(m_long, folder.filePath(QStringLiteral("stopped.mp4"))));
    const quint64 second = exporter->queueRequest(requestFor(m_movie, folder.filePath(QStringLiteral("after.mp4"))));
    const TLTasksPanelController::TaskHandle task = exporter->taskForRequest(first);
    QTRY_VERIFY_WITH_TIMEOUT(task->fraction > 0, 30000);
    // The panel's cancel button: the export in flight stops at its next progress report.
    task->cancelled = true;
    exporter->cancelTask(task);
    // Unlike a queued request, this one ends only after the service has responded, so the test has
    // to wait for it.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 30000);
    QCOMPARE(endedAt(ended, 0).requestID, first);
    QVERIFY(endedAt(ended, 0).cancelled);
    QVERIFY(!endedAt(ended, 0).written);
    // The second request was queued before the cancel, so its success shows that the queue moves
    // on after a cancelled export.
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 2, 60000);
    QCOMPARE(endedAt(ended, 1).requestID, second);
    QVERIFY(endedAt(ended, 1).written);
    QCOMPARE(filesIn(folder.path()), QStringList{QStringLiteral("after.mp4")});
}

void TLMovieExporterTest::anyNonZeroErrorIsAFailure()
{
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const auto exporter = makeExporter();
    QSignalSpy ended(exporter.get(), &TLMovieExporter::exportEnded);
    QVariantMap request = requestFor(m_movie, folder.filePath(QStringLiteral("out.mp4")));
    // The service fails it anyway, should its own answer come first.
    request.insert(TLReelpress::movieDataKey, QByteArray("no movie"));
    const quint64 requestID = exporter->queueRequest(request);
    // A status whose lower 16 bits are all zero.
    exporter->processReply({{TLReelpress::requestIDKey, requestID}, {TLReelpress::errorKey, 0x10000}, {TLReelpress::cancelledKey, false}});
    QCOMPARE(ended.size(), 1);
    QVERIFY(!endedAt(ended, 0).written);
    QVERIFY(!endedAt(ended, 0).cancelled);
    QVERIFY(!exporter->taskForRequest(requestID));
    QCOMPARE(exporter->pendingRequestID(), quint64(0));
}

void TLMovieExporterTest::aFullVolumeFailsTheExportAndKeepsTheOldFile()
{
    // Room for the earlier movie and a few pages, not for six seconds of video.
    tl::test::ScratchVolume volume("tmpfs", "size=64k");
    if (!volume.isValid())
        QSKIP(volume.skipReason());
    const QString out = volume.filePath(QStringLiteral("full.mp4"));
    const QByteArray earlier(8192, 'e');
    {
        QFile file(out);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(earlier), earlier.size());
    }
    const auto exporter = makeExporter();
    QSignalSpy ended(exporter.get(), &TLMovieExporter::exportEnded);
    TLLogPanelController *log = TLLogPanelController::sharedInstance();
    // The log is shared and may hold entries from earlier tests, so only the increase is compared.
    const int logged = log->countOfEntries();
    exporter->queueRequest(requestFor(m_long, out));
    QTRY_COMPARE_WITH_TIMEOUT(ended.size(), 1, 60000);

    QVERIFY(!endedAt(ended, 0).written);
    QVERIFY(!endedAt(ended, 0).cancelled);
    // The person is told, naming the movie.
    QCOMPARE(log->countOfEntries(), logged + 1);
    // The new entry is expected at the front of the list, ahead of any that were logged before.
    const QString entry = log->entries().first().value(QStringLiteral("message")).toString();
    QVERIFY2(entry.startsWith(QStringLiteral("\"full.mp4\" could not be exported")), qPrintable(entry));
    // No partial file, and the earlier movie under the name as it was.
    QCOMPARE(filesIn(volume.path()), QStringList{QStringLiteral("full.mp4")});
    QFile file(out);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), earlier);
}
