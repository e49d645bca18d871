/*
 * Drives the thumbnail pipeline through its runs: counting stale items, batching them into
 * requests and storing what comes back. Except in runEndsWithTheRealServices(), the two clients
 * talk to a process that never replies, so the test plays the service by passing an edited copy of
 * a request to answer(). A fake window supplies the visible and arranged items to walk and records
 * the reloads, progress and search updates asked of it. Tests first install the run, which counts
 * the items and creates the timer, and then mostly call updateThumbnails() themselves instead of
 * waiting for a tick.
 */
#include "tests/Tessellaray/Browser/TLBrowserThumbnailPipelineTest.h"

#include "Pinwheel/TLPinwheel.h"
#include "Platform/Documents/UndoManager.h"
#include "Platform/Services/ServiceConnection.h"
#include "Platform/Store/ObjectStore.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Browser/TLBrowserThumbnailPipeline.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/Metadata/TLThumbnailClientController.h"
#include "tests/Tessellaray/Browser/FakeBrowserWindow.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QTimer>

namespace {

// A companion that reads every request and never answers (and leaves when its input closes):
// requests stay in flight until the test answers them.
std::unique_ptr<TLThumbnailClientController> silentClient(quint64 maximumRequests)
{
    // Without an input operand dd copies its standard input, here to nowhere, and status=none
    // keeps its closing statistics off the error output.
    return std::make_unique<TLThumbnailClientController>(
        QStringLiteral("/bin/dd"), QStringList{QStringLiteral("of=/dev/null"), QStringLiteral("status=none")},
        maximumRequests, TLThumbnailClientController::Limits());
}

// The default size matters to runEndsWithTheRealServices(), which expects a width of 64 to be read
// back from the decoded file.
QByteArray jpegData(QSize size = QSize(64, 48))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 90);
    return data;
}

// The file names of a request's items, in order.
QStringList namesOf(const QVariantMap &request)
{
    QStringList names;
    // The last path section is the file name, so "/some/dir/a.jpg" gives "a.jpg" and the
    // expectations do not depend on the temporary directory.
    for (const QVariant &item : request.value(TLPinwheel::itemsKey).toList())
        names.append(item.toMap().value(TLPinwheel::pathKey).toString().section(QLatin1Char('/'), -1));
    return names;
}

// One inner list per request in flight, so a comparison checks both how items were batched and
// their order. Requests that are still waiting are not in it; tests look at queuedRequests() for
// those.
QList<QStringList> namesOfPending(const TLThumbnailClientController &client)
{
    QList<QStringList> requests;
    for (const QVariantMap &request : client.pendingRequests())
        requests.append(namesOf(request));
    return requests;
}

// Answers an in-flight request with the given results per item (by position) and lets the
// coalesced notification arrive.
void answer(TLThumbnailClientController &client, const QVariantMap &request,
            const QList<QVariantMap> &results = {})
{
    // The reply starts as a copy of the request, so the consumer token and the item IDs come back
    // unchanged and the reply can be matched to its items.
    QVariantMap reply = request;
    QVariantList items = reply.value(TLPinwheel::itemsKey).toList();
    // Items beyond the end of the results are returned as they were sent, without thumbnail data.
    // Calling answer() with no results therefore plays a service that failed on the whole request.
    for (qsizetype i = 0; i < items.size() && i < results.size(); ++i) {
        QVariantMap item = items.at(i).toMap();
        item.insert(results.at(i));
        items[i] = item;
    }
    reply.insert(TLPinwheel::itemsKey, items);
    client.processReply(reply);
    QCoreApplication::processEvents();
    // A second pass delivers events that were posted while the first one was handling its own.
    QCoreApplication::processEvents();
}

// Gives null when no item has the name, and the first one found if several do.
TLBrowserItemPtr itemNamed(const TLBrowserDocument &document, const QString &name)
{
    for (const TLBrowserItemPtr &item : document.items()) {
        if (item->name() == name)
            return item;
    }
    return nullptr;
}

// A browser of the files, its window and the pipeline on silent clients.
struct Browser
{
    explicit Browser(const QStringList &paths)
        : document(TLBrowserDocument::browserDocumentWithFiles(QVariantList(paths.cbegin(), paths.cend()), {},
                                                               false)),
          parallel(silentClient(4)), serialized(silentClient(1))
    {
        // The window gets its document before the pipeline is built on that window.
        window.setDocument(document.get());
        pipeline = std::make_unique<TLBrowserThumbnailPipeline>(window, parallel.get(), serialized.get());
    }
    TLBrowserItemPtr item(const QString &name) const { return itemNamed(*document, name); }
    QList<TLBrowserItemPtr> items(const QStringList &names) const
    {
        QList<TLBrowserItemPtr> list;
        for (const QString &name : names)
            list.append(item(name));
        return list;
    }

    // Members are destroyed in reverse order, so the pipeline goes first, while the window it was
    // given by reference and the clients it was given as raw pointers still exist.
    std::unique_ptr<TLBrowserDocument> document;
    std::unique_ptr<TLThumbnailClientController> parallel;
    std::unique_ptr<TLThumbnailClientController> serialized;
    FakeBrowserWindow window;
    std::unique_ptr<TLBrowserThumbnailPipeline> pipeline;
};

} // namespace

QString TLBrowserThumbnailPipelineTest::makeJpeg(const QString &name) const
{
    QFile file(m_dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(jpegData());
    return file.fileName();
}

// The content is the same text whatever the name, so a file counts as a movie or a sound here by
// its extension alone.
QString TLBrowserThumbnailPipelineTest::makeFile(const QString &name) const
{
    QFile file(m_dir.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write("not decoded by these tests");
    return file.fileName();
}

void TLBrowserThumbnailPipelineTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    // Fixed values keep the requests independent of the settings stored on the machine that runs
    // the tests.
    TLPreferences::setInt(128, ThumbnailSize);
    TLPreferences::setFloat(0.8f, ThumbnailQuality);
}

void TLBrowserThumbnailPipelineTest::cleanup()
{
    // The log panel is shared by the whole process. Entries left by one test would upset those
    // that expect exactly one entry or none.
    TLLogPanelController::sharedInstance()->clear();
}

void TLBrowserThumbnailPipelineTest::runCountsStaleItemsButNoSounds()
{
    Browser browser({makeJpeg("a.jpg"), makeJpeg("b.jpg"), makeFile("song.mp3"), makeFile("clip.mp4")});
    // Takes b.jpg out of the count, which leaves a.jpg and clip.mp4 once the sound is excluded
    // too.
    browser.item("b.jpg")->setThumbnailNeedsUpdate(false);
    QCOMPARE(browser.parallel->connection()->processId(), 0);

    browser.pipeline->installThumbnailTaskTimer();
    QCOMPARE(browser.pipeline->thumbnailsToProcess(), 2); // a.jpg and the movie
    // The parallel service is started with the run, before the first tick asks anything of
    // it; the serialized one waits for its first movie.
    QVERIFY(browser.parallel->connection()->processId() != 0);
    QVERIFY(browser.parallel->pendingRequests().isEmpty());
    QCOMPARE(browser.serialized->connection()->processId(), 0);
    QVERIFY(browser.pipeline->hasPendingThumbnails());
    QTimer *timer = browser.pipeline->thumbnailTaskTimer();
    QVERIFY(timer && timer->isActive());
    QCOMPARE(timer->interval(), 100);
    // A sound needs no thumbnail, and its plain path became a bookmark.
    const TLBrowserItemPtr song = browser.item("song.mp3");
    QVERIFY(!song->thumbnailNeedsUpdate());
    QVERIFY(!song->bookmark().isEmpty());
    QVERIFY(song->storedPath().isEmpty());

    // Counting again keeps the timer and starts the counters afresh.
    browser.pipeline->processedThumbnail();
    browser.pipeline->installThumbnailTaskTimer();
    QCOMPARE(browser.pipeline->thumbnailTaskTimer(), timer);
    QCOMPARE(browser.pipeline->thumbnailsProcessed(), 0);
    QCOMPARE(browser.pipeline->thumbnailsToProcess(), 2);

    browser.pipeline->endThumbnailTasks();
    QVERIFY(!browser.pipeline->thumbnailTaskTimer());
    QVERIFY(!browser.pipeline->hasPendingThumbnails());
    QVERIFY(!browser.window.progressShown);
}

void TLBrowserThumbnailPipelineTest::visibleItemsFirstInSmallBatches()
{
    QStringList paths;
    for (const char *name : {"0.jpg", "1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg", "7.jpg"})
        paths.append(makeJpeg(QString::fromLatin1(name)));
    paths.append(makeFile("clip.mp4"));
    Browser browser(paths);
    // The order decides the first tick: 5.jpg enters the parallel batch, then the movie is met
    // before 6.jpg.
    browser.window.visible = browser.items({"5.jpg", "clip.mp4", "6.jpg"});
    browser.window.arranged =
        browser.items({"7.jpg", "6.jpg", "5.jpg", "4.jpg", "3.jpg", "2.jpg", "1.jpg", "0.jpg", "clip.mp4"});
    browser.pipeline->installThumbnailTaskTimer();
    QCOMPARE(browser.pipeline->thumbnailsToProcess(), 9);

    // Another window keeps the parallel service busy and has a request waiting.
    const quint32 other = browser.parallel->registerConsumer();
    // The client takes four requests at once, so of these five, four are in flight and one waits.
    for (int i = 0; i < 5; ++i)
        browser.parallel->queueItems({QVariantMap{{TLPinwheel::pathKey, QStringLiteral("/other.jpg")}}},
                                     other, {}, false);
    QCOMPARE(browser.parallel->queuedRequests().size(), 1);

    // The walk meets the movie second: it goes alone to the serialized service and ends the
    // walk, though the parallel batch has room and 6.jpg is visible.
    browser.pipeline->updateThumbnails();
    QCOMPARE(namesOfPending(*browser.serialized), (QList<QStringList>{{"clip.mp4"}}));
    QCOMPARE(browser.parallel->queuedRequests().size(), 2);
    const QVariantMap first = browser.parallel->queuedRequests().first().toMap();
    QCOMPARE(namesOf(first), QStringList{"5.jpg"}); // at the head, ahead of the other window
    QCOMPARE(first.value(TLPinwheel::consumerTokenKey).toLongLong(),
             qint64(browser.pipeline->consumerToken()));
    QVERIFY(first.contains(TLPinwheel::sizeKey) && first.contains(TLPinwheel::qualityKey));
    const QVariantMap movieRequest = browser.serialized->pendingRequests().first();
    QVERIFY(movieRequest.value(TLPinwheel::itemsKey)
                .toList()
                .first()
                .toMap()
                .value(TLPinwheel::isMovieKey)
                .toBool());
    QVERIFY(browser.item("clip.mp4")->thumbnailQueued());
    QVERIFY(!browser.item("6.jpg")->thumbnailQueued());
    // A path became a bookmark on the way.
    QVERIFY(!browser.item("5.jpg")->bookmark().isEmpty());
    // Storing the bookmark changes the item, but must not give the user a step to undo.
    QVERIFY(!browser.document->undoManager()->canUndo());

    // Next: the rest of the visible items, then the arranged order; three at most, still at
    // the head since one came from the screen; an item is taken once though listed twice.
    browser.pipeline->updateThumbnails();
    // The walk takes 6.jpg from the visible items, then 7.jpg from the arranged ones, passes over
    // 6.jpg and 5.jpg as already queued, and fills the third place with 4.jpg.
    QCOMPARE(namesOf(browser.parallel->queuedRequests().first().toMap()),
             (QStringList{"6.jpg", "7.jpg", "4.jpg"}));
    // Then from the arranged items only, behind what waits.
    browser.pipeline->updateThumbnails();
    // Nothing visible is left to take, so this batch goes to the end of the queue; 0.jpg remains
    // for a later tick.
    QCOMPARE(namesOf(browser.parallel->queuedRequests().last().toMap()),
             (QStringList{"3.jpg", "2.jpg", "1.jpg"}));
    // Nothing has been answered yet, so progress is 0 of 9, but the ticks have already made it
    // show.
    QCOMPARE(browser.window.progress, 0.0);
    QVERIFY(browser.window.progressShown);
}

void TLBrowserThumbnailPipelineTest::clientsWithoutRoomAreSkipped()
{
    Browser browser({makeJpeg("a.jpg"), makeFile("clip.mp4"), makeFile("other.mp4")});
    browser.window.arranged = browser.items({"a.jpg", "clip.mp4", "other.mp4"});
    browser.pipeline->installThumbnailTaskTimer();
    // The parallel client has as many requests waiting as it may have in flight.
    const quint32 other = browser.parallel->registerConsumer();
    // Four of these go in flight and four wait, which is where canQueue() turns false for a limit
    // of four.
    for (int i = 0; i < 8; ++i)
        browser.parallel->queueItems({QVariantMap{{TLPinwheel::pathKey, QStringLiteral("/other.jpg")}}},
                                     other, {}, false);
    QVERIFY(!browser.parallel->canQueue());

    browser.pipeline->updateThumbnails();
    // The walk steps over a.jpg instead of stopping at it, so a busy parallel client does not hold
    // up the movies behind it.
    QVERIFY(!browser.item("a.jpg")->thumbnailQueued());
    QCOMPARE(namesOfPending(*browser.serialized), (QList<QStringList>{{"clip.mp4"}}));

    // With the serialized client full as well, a tick does nothing.
    browser.serialized->queueItems({QVariantMap{{TLPinwheel::pathKey, QStringLiteral("/other.mp4")}}}, other,
                                   {}, false);
    QVERIFY(!browser.serialized->canQueue());
    // Cleared by hand, since the earlier tick may have set it; if the next tick did any work, the
    // flag would come back.
    browser.window.progressShown = false;
    browser.pipeline->updateThumbnails();
    QVERIFY(!browser.item("other.mp4")->thumbnailQueued());
    QVERIFY(!browser.window.progressShown);
}

void TLBrowserThumbnailPipelineTest::resultsAreStoredAndAReplyRunsATick()
{
    Browser browser(
        {makeJpeg("a.jpg"), makeJpeg("b.jpg"), makeJpeg("c.jpg"), makeJpeg("d.jpg"), makeJpeg("e.jpg")});
    browser.window.arranged = browser.items({"a.jpg", "b.jpg", "c.jpg", "d.jpg", "e.jpg"});
    browser.pipeline->installThumbnailTaskTimer();
    browser.pipeline->updateThumbnails();
    // Ticks now come from replies alone.
    browser.pipeline->thumbnailTaskTimer()->stop();
    QCOMPARE(namesOfPending(*browser.parallel), (QList<QStringList>{{"a.jpg", "b.jpg", "c.jpg"}}));

    const QByteArray thumbnail = jpegData(QSize(32, 24));
    // The same result serves all three items: the picture data, its dimensions as text and a
    // metadata map, each of which is checked on a.jpg below.
    const QVariantMap result{{TLPinwheel::thumbnailDataKey, thumbnail},
                             {TLPinwheel::dimensionsKey, QStringLiteral("{64, 48}")},
                             {TLPinwheel::metadataKey, QVariantMap{{QStringLiteral("PixelWidth"), 64}}}};
    answer(*browser.parallel, browser.parallel->pendingRequests().first(), {result, result, result});

    const TLBrowserItemPtr a = browser.item("a.jpg");
    QCOMPARE(a->thumbnail()->sourceData(), thumbnail);
    QCOMPARE(a->dimensions(), QStringLiteral("{64, 48}"));
    QCOMPARE(a->metadata().value(QStringLiteral("PixelWidth")).toInt(), 64);
    QVERIFY(!a->thumbnailNeedsUpdate() && !a->thumbnailQueued());
    QCOMPARE(browser.window.reloaded, browser.items({"a.jpg", "b.jpg", "c.jpg"}));
    // The results have to be saved with the document, so it counts as edited, yet they leave
    // nothing to undo.
    QVERIFY(browser.document->isDocumentEdited());
    QVERIFY(!browser.document->undoManager()->canUndo());
    QCOMPARE(browser.pipeline->thumbnailsProcessed(), 3);
    // The reply ran a tick at once: the rest is in flight without the timer.
    QCOMPARE(namesOfPending(*browser.parallel), (QList<QStringList>{{"d.jpg", "e.jpg"}}));
    // Three of the five items have been processed: 3 / 5 = 0.6.
    QCOMPARE(browser.window.progress, 0.6);

    // A reply for an item that left the browser is ignored (the window counts again when its
    // items change); the run ends with the last one.
    const QVariantMap last = browser.parallel->pendingRequests().first();
    // The request kept in last still lists e.jpg, so its reply will carry a result for an item the
    // store no longer has.
    browser.document->store()->deleteObject(browser.item("e.jpg"));
    browser.pipeline->installThumbnailTaskTimer();
    // d.jpg is in flight but still stale, so the new count includes it; e.jpg is gone.
    QCOMPARE(browser.pipeline->thumbnailsToProcess(), 1);
    answer(*browser.parallel, last, {result, result});
    QCOMPARE(browser.item("d.jpg")->thumbnail()->sourceData(), thumbnail);
    // Reads 0 and not 1: the single result completed the run, and a finished run leaves no count
    // behind.
    QCOMPARE(browser.pipeline->thumbnailsProcessed(), 0);
    QVERIFY(!browser.pipeline->thumbnailTaskTimer());
    QVERIFY(!browser.window.progressShown);
}

void TLBrowserThumbnailPipelineTest::failuresAreLoggedExceptForSounds()
{
    Browser browser({makeJpeg("a.jpg"), makeFile("song.mp3")});
    // The sound is left out of the walk, so the pipeline's own request holds a.jpg alone and the
    // test adds the sound to the reply by hand.
    browser.window.arranged = browser.items({"a.jpg"});
    browser.pipeline->installThumbnailTaskTimer();
    browser.pipeline->updateThumbnails();
    // A sound that came back anyway (an older catalog marked it) is not logged.
    const TLBrowserItemPtr song = browser.item("song.mp3");
    QVariantMap request = browser.parallel->pendingRequests().first();
    QVariantList items = request.value(TLPinwheel::itemsKey).toList();
    items.append(
        QVariantMap{{TLPinwheel::pathKey, song->path()}, {TLPinwheel::itemIDKey, qint64(song->ID())}});
    request.insert(TLPinwheel::itemsKey, items);
    // No results are passed, so both items come back without a thumbnail; only the picture may
    // produce a log entry.
    answer(*browser.parallel, request);

    const QList<QVariantMap> entries = TLLogPanelController::sharedInstance()->entries();
    QCOMPARE(entries.size(), 1);
    QCOMPARE(entries.first().value(QStringLiteral("message")).toString(),
             QStringLiteral("Unable to create thumbnail for \"a.jpg\"."));
    // A failure clears the stale mark as well, so the same file is not requested again in the next
    // run.
    QVERIFY(!browser.item("a.jpg")->thumbnailNeedsUpdate());
}

void TLBrowserThumbnailPipelineTest::unresolvableItemLeavesTheRun()
{
    const QString gone = makeJpeg("gone.jpg");
    Browser browser({gone, makeJpeg("here.jpg")});
    browser.window.visible = browser.items({"gone.jpg", "here.jpg"});
    // Removed after the document took in its path and before the run starts, so the item exists
    // but its file can't be found.
    QVERIFY(QFile::remove(gone));
    browser.pipeline->installThumbnailTaskTimer();
    // Counting does not notice the missing file; that happens when the walk reaches the item.
    QCOMPARE(browser.pipeline->thumbnailsToProcess(), 2);

    browser.pipeline->updateThumbnails();
    const TLBrowserItemPtr missing = browser.item("gone.jpg");
    QVERIFY(!missing->available());
    QCOMPARE(browser.window.reloaded, QList<TLBrowserItemPtr>{missing});
    // The missing item counts as processed although no request was made for it. Otherwise the run
    // would wait for it and never reach 2 of 2.
    QCOMPARE(browser.pipeline->thumbnailsProcessed(), 1);
    QCOMPARE(namesOfPending(*browser.parallel), (QList<QStringList>{{"here.jpg"}}));
    // Not walked again in this run.
    browser.pipeline->updateThumbnails();
    QCOMPARE(browser.pipeline->thumbnailsProcessed(), 1);

    answer(*browser.parallel, browser.parallel->pendingRequests().first(),
           {{{TLPinwheel::thumbnailDataKey, jpegData()}}});
    // The missing file and the answered one make 2 of 2, so the run is over.
    QVERIFY(!browser.pipeline->hasPendingThumbnails());
    QVERIFY(!browser.pipeline->thumbnailTaskTimer());
    // Still stale, so the next run tries it again.
    QVERIFY(missing->thumbnailNeedsUpdate());
    browser.pipeline->installThumbnailTaskTimer();
    // here.jpg has its thumbnail now, which leaves only the missing item to count.
    QCOMPARE(browser.pipeline->thumbnailsToProcess(), 1);
}

void TLBrowserThumbnailPipelineTest::orientationOnlyWithoutWindowState_data()
{
    QTest::addColumn<QVariant>("orientation");
    QTest::addColumn<QVariantMap>("stateBefore");
    QTest::addColumn<QVariantMap>("stateAfter");

    // The expected state comes from the same TLWindowState function, so the rows test when the
    // orientation is applied and not what the resulting state looks like.
    const QVariantMap turned = TLWindowState::windowStateByApplyingEmbeddedOrientation(6, {});
    // If this state were empty, the quarter-turn row would also pass when the orientation was
    // ignored.
    QVERIFY(!turned.isEmpty());
    // The state includes a crop, so the row that uses it also has a rectangle to look for in the
    // request.
    const QVariantMap usersOwn = TLWindowState::windowStateByApplyingTransform(
        2, {{QStringLiteral("crpr"), QStringLiteral("{{1, 2}, {30, 20}}")}});
    QTest::newRow("none") << QVariant() << QVariantMap() << QVariantMap();
    QTest::newRow("upright") << QVariant(1) << QVariantMap() << QVariantMap();
    QTest::newRow("quarter turn, no state") << QVariant(6) << QVariantMap() << turned;
    QTest::newRow("quarter turn, the user's state kept") << QVariant(6) << usersOwn << usersOwn;
}

void TLBrowserThumbnailPipelineTest::orientationOnlyWithoutWindowState()
{
    QFETCH(QVariant, orientation);
    QFETCH(QVariantMap, stateBefore);
    QFETCH(QVariantMap, stateAfter);

    Browser browser({makeJpeg("a.jpg")});
    const TLBrowserItemPtr item = browser.item("a.jpg");
    // Rows with an empty state leave the key unset, as for an item that was never opened with a
    // state of its own.
    if (!stateBefore.isEmpty())
        item->setValue(QStringLiteral("windowState"), stateBefore);
    browser.window.visible = {item};
    browser.pipeline->installThumbnailTaskTimer();
    browser.pipeline->updateThumbnails();
    const QVariantMap request = browser.parallel->pendingRequests().first();
    // The crop of a stored state travels with the request.
    QCOMPARE(request.value(TLPinwheel::itemsKey).toList().first().toMap().value(TLPinwheel::cropRectKey),
             stateBefore.value(QStringLiteral("crpr")));

    QVariantMap metadata{{QStringLiteral("PixelWidth"), 64}};
    // The "none" row sends metadata without the key, not a key that holds an invalid value.
    if (orientation.isValid())
        metadata.insert(QStringLiteral("Orientation"), orientation);
    answer(*browser.parallel, request,
           {{{TLPinwheel::thumbnailDataKey, jpegData()}, {TLPinwheel::metadataKey, metadata}}});
    QCOMPARE(item->windowState(), stateAfter);
}

void TLBrowserThumbnailPipelineTest::refilteringLooksAtKeyPaths_data()
{
    QTest::addColumn<QString>("filter");
    QTest::addColumn<int>("searchUpdates");

    // Each row gives the number of search updates that one reply should cause: 1 if the filter
    // uses a key that the result can change, otherwise 0.
    QTest::newRow("no filter") << QString() << 0;
    QTest::newRow("width") << QStringLiteral("width > 100") << 1;
    QTest::newRow("camera among others")
        << QStringLiteral("name CONTAINS[c] \"a\" OR camera == \"X100\"") << 1;
    // "width" is the text being searched for here and the key is name, so looking for the word in
    // the filter's string would wrongly give 1.
    QTest::newRow("the word in a value only") << QStringLiteral("name CONTAINS \"width\"") << 0;
    // The key starts with "height" but is a different one, so keys must be compared whole.
    QTest::newRow("a key that only begins like one") << QStringLiteral("heightOfShelf == 1") << 0;
}

void TLBrowserThumbnailPipelineTest::refilteringLooksAtKeyPaths()
{
    QFETCH(QString, filter);
    QFETCH(int, searchUpdates);

    Browser browser({makeJpeg("a.jpg")});
    if (!filter.isEmpty()) {
        browser.window.filter = platform::Predicate::fromString(filter);
        // A filter that failed to parse would leave the window unfiltered, and the rows expecting
        // 0 would pass without testing anything.
        QVERIFY(browser.window.filter);
    }
    browser.window.visible = browser.items({"a.jpg"});
    browser.pipeline->installThumbnailTaskTimer();
    browser.pipeline->updateThumbnails();
    // Dimensions alone are enough to trigger the update; the reply carries no picture data.
    answer(*browser.parallel, browser.parallel->pendingRequests().first(),
           {{{TLPinwheel::dimensionsKey, QStringLiteral("{64, 48}")}}});
    QCOMPARE(browser.window.searchUpdates, searchUpdates);
}

void TLBrowserThumbnailPipelineTest::runEndsWithTheRealServices()
{
    QStringList paths;
    // Seven items at three to a batch need more than one request, so the run has to go on from
    // reply to reply.
    for (int i = 0; i < 7; ++i)
        paths.append(makeJpeg(QStringLiteral("real%1.jpg").arg(i)));
    std::unique_ptr<TLBrowserDocument> document(
        TLBrowserDocument::browserDocumentWithFiles(QVariantList(paths.cbegin(), paths.cend()), {}, false));
    // TL_PINWHEEL and TL_PINWHEEL_SERIALIZED have to be defined as string literals when this is
    // compiled, since QStringLiteral accepts nothing else.
    TLThumbnailClientController parallel(QStringLiteral(TL_PINWHEEL), {}, 4,
                                         TLThumbnailClientController::Limits());
    TLThumbnailClientController serialized(QStringLiteral(TL_PINWHEEL_SERIALIZED), {}, 1,
                                           TLThumbnailClientController::Limits());
    FakeBrowserWindow window;
    window.setDocument(document.get());
    window.arranged = document->itemsSortedByIndex();
    // Declared last so that it is destroyed first, before the window and the clients it uses.
    TLBrowserThumbnailPipeline pipeline(window, &parallel, &serialized);

    pipeline.installThumbnailTaskTimer();
    QCOMPARE(pipeline.thumbnailsToProcess(), 7);
    // The macro keeps the event loop turning for up to 30 seconds, which the timer and the replies
    // need. The timer pointer becomes null when the run ends, so this waits for the end of the
    // run.
    QTRY_VERIFY_WITH_TIMEOUT(!pipeline.thumbnailTaskTimer(), 30000);
    QVERIFY(!pipeline.hasPendingThumbnails());
    for (const TLBrowserItemPtr &item : document->items()) {
        QVERIFY(!item->thumbnailNeedsUpdate());
        QVERIFY2(!item->thumbnail()->sourceData().isEmpty(), qPrintable(item->name()));
        QCOMPARE(item->width(), 64.0f);
    }
    // Each item was reloaded once; an item handled twice would raise the number.
    QCOMPARE(window.reloaded.size(), 7);
    QVERIFY(TLLogPanelController::sharedInstance()->entries().isEmpty());
}

void TLBrowserThumbnailPipelineTest::goingAwayAsksNothingOfTheHost()
{
    // The window may already be half gone when its pipeline goes: the pipeline's end touches
    // only what it owns. A host whose progress still shows tells a call that came in.
    Browser browser({makeJpeg("a.jpg")});
    browser.pipeline->installThumbnailTaskTimer();
    QVERIFY(browser.pipeline->hasPendingThumbnails());
    browser.window.showThumbnailProgress(0.5);
    // The timer and the pending item still exist, so this is destruction in the middle of a run.
    // Ending a run in the usual way hides the progress; the destructor must leave it alone.
    browser.pipeline.reset();
    QVERIFY(browser.window.progressShown);
}
