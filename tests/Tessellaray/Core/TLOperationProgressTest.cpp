#include "tests/Tessellaray/Core/TLOperationProgressTest.h"

#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/Core/TLOperationProgress.h"
#include "Tessellaray/Source/Core/TLProgressPanelController.h"
#include "Tessellaray/Source/Core/TLRelinkItemsOperation.h"
#include "tests/Tessellaray/Core/FileFixtures.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <QUrl>

#include <atomic>
#include <memory>
#include <optional>

using tl::test::makeFile;

namespace {

// A worker that goes on until it is let go (or cancelled), telling its progress as it waits.
// After a while it gives up by itself, so a main thread that waits for it fails the test
// instead of hanging it.
struct Gate
{
    std::atomic<bool> open{false};
    std::atomic<bool> gaveUp{false};
    std::atomic<double> fraction{0};

    platform::OperationPtr operation()
    {
        return std::make_shared<platform::Operation>([this](platform::Operation &self) {
            QElapsedTimer waited;
            waited.start();
            while (!open.load() && !self.isCancelled()) {
                fraction = 0.5;
                if (waited.elapsed() > 10000) {
                    gaveUp = true;
                    return;
                }
                QThread::msleep(5);
            }
        });
    }
};

TLOperationProgress::Options immediately()
{
    TLOperationProgress::Options options;
    options.title = QStringLiteral("Working");
    options.threshold = 0;
    return options;
}

} // namespace

void TLOperationProgressTest::theMainThreadAnswersWhileTheWorkRuns()
{
    // The worker ends only when a timer of the main thread lets it go: a main thread that
    // waited for the worker would never get there.
    Gate gate;
    QObject context;
    std::optional<bool> ended;
    double shown = -1;
    // It deletes itself once the work has ended.
    const QPointer<TLOperationProgress> progress = TLOperationProgress::start(
        {gate.operation()}, immediately(), [&gate] { return TLOperationProgress::Reading{gate.fraction.load(), {}}; },
        &context, [&ended](bool cancelled) { ended = cancelled; });
    QVERIFY(!ended);
    QTimer release;
    QObject::connect(&release, &QTimer::timeout, [&] {
        if (progress && progress->panel()->fractionShown() > 0) {
            shown = progress->panel()->fractionShown();
            gate.open = true;
        }
    });
    release.start(20);
    QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), 20000);
    QCOMPARE(*ended, false);
    QVERIFY(!gate.gaveUp);
    QCOMPARE(shown, 0.5);
}

void TLOperationProgressTest::cancelEndsTheWork()
{
    Gate gate;
    QObject context;
    std::optional<bool> ended;
    TLOperationProgress *progress =
        TLOperationProgress::start({gate.operation(), gate.operation()}, immediately(), {}, &context,
                                   [&ended](bool cancelled) { ended = cancelled; });
    QTimer::singleShot(50, progress->panel(), [progress] { progress->panel()->cancel(); });
    // Without the cancel reaching the operations, the gate never opens.
    QTRY_VERIFY_WITH_TIMEOUT(ended.has_value(), 20000);
    QCOMPARE(*ended, true);
    QVERIFY(!gate.open && !gate.gaveUp);
}

void TLOperationProgressTest::goesWithItsContext()
{
    Gate gate;
    bool called = false;
    auto context = std::make_unique<QObject>();
    const platform::OperationPtr operation = gate.operation();
    TLOperationProgress::start({operation}, immediately(), {}, context.get(), [&called](bool) { called = true; });
    QTest::qWait(30);
    // The work is cancelled and waited for; its end reaches nobody.
    context.reset();
    QVERIFY(operation->isFinished());
    QVERIFY(operation->isCancelled());
    QTest::qWait(30);
    QVERIFY(!called);
}

void TLOperationProgressTest::relinkHandsBackTheItemsLater()
{
    QTemporaryDir dir;
    const QString photo = makeFile(dir.filePath(QStringLiteral("a/photo.jpg")), "a photo of some length");
    const QByteArray bookmark = TLBookmark::bookmarkWithURL(QUrl::fromLocalFile(photo));
    QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("volume/deep"))));
    const QString moved = dir.filePath(QStringLiteral("volume/deep/renamed.jpg"));
    QVERIFY(QFile::rename(photo, moved));

    QObject context;
    std::optional<QList<TLRelinkItemsOperation::Item>> results;
    bool cancelled = true;
    TLRelinkItemsOperation::relinkWithProgress(
        {{7, bookmark, {}}, {9, {}, {}}}, {dir.filePath(QStringLiteral("volume"))}, &context,
        [&](const QList<TLRelinkItemsOperation::Item> &items, bool wasCancelled) {
            results = items;
            cancelled = wasCancelled;
        });
    // The search runs on: the caller is back before its end.
    QVERIFY(!results);
    QTRY_VERIFY_WITH_TIMEOUT(results.has_value(), 20000);
    QVERIFY(!cancelled);
    QCOMPARE(results->size(), 2);
    QCOMPARE(results->at(0).ID, 7u);
    QCOMPARE(results->at(0).url, QUrl::fromLocalFile(moved));
    QCOMPARE(results->at(1).ID, 9u);
    QVERIFY(results->at(1).url.isEmpty());
}
