/*
 * Runs the thumbnail client mostly against real service processes and checks what each consumer
 * gets back. Media files are written into a temporary folder, queued as requests under a consumer
 * token and rendered by the service; the client then posts a notification for that token, on which
 * Consumer fetches the finished items. Replies and notifications arrive through the event loop, so
 * tests wait with QTRY_COMPARE_WITH_TIMEOUT or qWait before judging them. Further tests use
 * failing services, unusable input, hand-made replies and application termination, where items
 * come back unrendered, are dropped or stay pending.
 */
#include "tests/Tessellaray/Metadata/TLThumbnailClientControllerTest.h"

#include "Pinwheel/TLPinwheel.h"
#include "Platform/Application/Application.h"
#include "Platform/Images/ImageProperties.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Services/ServiceConnection.h"
#include "Tessellaray/Source/Metadata/TLThumbnailClientController.h"
#include "tests/Platform/Images/TestImages.h"
#include "tests/Support/TestMovies.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTest>

#include <memory>

using namespace TLPinwheel;
using namespace std::chrono_literals;

namespace {

const QString parallelService = QStringLiteral(TL_PINWHEEL);
const QString serializedService = QStringLiteral(TL_PINWHEEL_SERIALIZED);
// Handed to the client by the tests that queue files named tl-fault-something; the other tests
// pass an empty list.
const QStringList faults{QStringLiteral("--test-faults")};

// Under these limits a hung service is given up after about 6 seconds, well inside the 20 seconds
// the fault tests wait, which leaves time to start the next service and render its batch.
TLThumbnailClientController::Limits shortLimits()
{
    TLThumbnailClientController::Limits limits;
    // Short, but long enough for a service started on a machine busy with other tests.
    limits.images = 6s;
    limits.movies = 6s;
    return limits;
}

// Counts a consumer's notifications and gathers its results from the given clients.
struct Consumer
{
    quint32 token = 0;
    int notifications = 0;
    // A repeated ID would replace the earlier result, so each test gives its items distinct IDs
    // and waits on the size of this map.
    QMap<qint64, QVariantMap> items; // by "itemID"
    QObject owner;

    // The callback captures this and the raw client pointers, so the object must stay in place and
    // its clients must outlive it. The tests declare the clients first, so the consumer is
    // destroyed before them.
    Consumer(quint32 consumerToken, QList<TLThumbnailClientController *> clients) : token(consumerToken)
    {
        platform::NotificationCenter::defaultCenter()->addObserver(
            &owner, TLThumbnailsProcessedNotification, TLThumbnailClientController::tokenObject(token),
            [this, clients](const platform::Notification &) {
                // Counted even when the clients have nothing to hand over, so a test can tell that
                // no notification came at all.
                ++notifications;
                for (TLThumbnailClientController *client : clients) {
                    // Fetching empties the client's store for this token, so the results must be
                    // kept here for the test to look at.
                    for (const QVariant &item : client->processedItemsForConsumer(token))
                        items.insert(item.toMap().value(itemIDKey).toLongLong(), item.toMap());
                }
            });
    }
};

// A failed request returns exactly this map, which failingServiceIsReplaced relies on when it
// compares whole items.
QVariantMap item(qint64 id, const QString &path, bool isMovie = false)
{
    return {{itemIDKey, id}, {pathKey, path}, {isMovieKey, isMovie}};
}

// The size is that of the thumbnail's longer side: at 200, a picture of 300 × 600 becomes 100 ×
// 200.
QVariantMap options(int size)
{
    return {{sizeKey, size}, {qualityKey, 0.7}};
}

// Data that is missing or not a JPEG decodes to a null image of size 0 × 0, so a size comparison
// also fails when there is no thumbnail.
QSize thumbnailSize(const QVariantMap &result)
{
    return QImage::fromData(result.value(thumbnailDataKey).toByteArray(), "JPEG").size();
}

} // namespace

void TLThumbnailClientControllerTest::initTestCase()
{
    // A failure here makes Qt Test skip the test functions, which would have nowhere to write
    // their media.
    QVERIFY(m_folder.isValid());
}

QString TLThumbnailClientControllerTest::image(const QString &name, const QString &type, int width, int height,
                                               const QVariantMap &properties)
{
    // Reusing a name overwrites the earlier file: fine.jpg is 64 × 48 in one test and 640 × 480 in
    // another.
    const QString path = m_folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    // The file is closed when the function returns, so the bytes are written out before a caller
    // queues the path.
    file.write(tl::test::encoded(tl::test::quadrants(width, height), type, properties));
    return path;
}

void TLThumbnailClientControllerTest::batchOfMediaComesBackPerConsumer()
{
    TLThumbnailClientController parallel(parallelService, {}, 4, {});
    TLThumbnailClientController serialized(serializedService, {}, 1, {});
    const quint32 token = parallel.registerConsumer();
    // Registering the same token with both clients lets one observer gather the results of either.
    QCOMPARE(serialized.registerConsumerWithToken(token), token);
    Consumer consumer(token, {&parallel, &serialized});

    const QVariantMap turned{{platform::ImageProperties::tiffDictionary, QVariantMap{{QStringLiteral("Orientation"), 6}}}};
    const QString movie = m_folder.filePath(QStringLiteral("clip.mp4"));
    QVERIFY(tl::test::makeTestMovie(movie, 320, 240, QStringLiteral("25"), 3, true));
    const QString animation = m_folder.filePath(QStringLiteral("animation.gif"));
    QVERIFY(tl::test::makeTestMovie(animation, 160, 120, QStringLiteral("5"), 2));

    parallel.queueItems({item(1, image(QStringLiteral("a.jpg"), QStringLiteral("public.jpeg"), 600, 400, turned)),
                         item(2, image(QStringLiteral("b.png"), QStringLiteral("public.png"), 100, 100))},
                        token, options(200), false);
    parallel.queueItems({item(3, image(QStringLiteral("c.tiff"), QStringLiteral("public.tiff"), 300, 600)),
                         item(4, image(QStringLiteral("d.gif"), QStringLiteral("com.compuserve.gif"), 50, 40))},
                        token, options(200), false);
    serialized.queueItems({item(5, movie, true), item(6, animation, true)}, token, options(200), false);
    // Both image requests are in flight at once, which the limit of 4 allows.
    QCOMPARE(parallel.pendingRequests().size(), 2);

    QTRY_COMPARE_WITH_TIMEOUT(consumer.items.size(), 6, 60000);
    // Three requests were queued. Each reply may bring its own notification, or replies handled
    // together may share one.
    QVERIFY(consumer.notifications >= 1 && consumer.notifications <= 3);
    QVERIFY(parallel.pendingRequests().isEmpty() && serialized.pendingRequests().isEmpty());

    // Orientation 6 shows up in the metadata, while dimensions and thumbnail keep the stored
    // shape: 600 × 400 at 200 wide is 133.3 high, so 200 × 133.
    const QVariantMap jpeg = consumer.items[1];
    QCOMPARE(jpeg.value(dimensionsKey).toString(), QStringLiteral("{600, 400}"));
    QCOMPARE(jpeg.value(metadataKey).toMap().value(platform::ImageProperties::orientation).toInt(), 6);
    QCOMPARE(thumbnailSize(jpeg), QSize(200, 133));
    // Small pictures are enlarged too: 100 × 100 becomes 200 × 200, and 50 × 40 becomes 200 × 160.
    QCOMPARE(thumbnailSize(consumer.items[2]), QSize(200, 200));
    QCOMPARE(thumbnailSize(consumer.items[3]), QSize(100, 200));
    QCOMPARE(thumbnailSize(consumer.items[4]), QSize(200, 160));
    for (const qint64 id : {5, 6}) {
        const QVariantMap result = consumer.items[id];
        // Comparing the prefix alone accepts any length under ten seconds, so the encoder need not
        // hit an exact duration.
        QVERIFY(result.value(durationKey).toString().startsWith(QLatin1String("00:00:0")));
        QCOMPARE(thumbnailSize(result).width(), 200);
        QVERIFY(result.value(metadataKey).toMap().contains(QStringLiteral("Length")));
    }
    QCOMPARE(consumer.items[5].value(dimensionsKey).toString(), QStringLiteral("{320, 240}"));
    QCOMPARE(consumer.items[5].value(metadataKey).toMap().value(QStringLiteral("FPS")).toString(), QStringLiteral("25"));
}

void TLThumbnailClientControllerTest::queueingOrderAndConsumers()
{
    TLThumbnailClientController client(serializedService, faults, 1, shortLimits());
    const quint32 first = client.registerConsumer();
    const quint32 second = client.registerConsumer();
    QCOMPARE(second, first + 1);
    Consumer leaving(first, {&client});
    Consumer staying(second, {&client});
    const QString good = image(QStringLiteral("good.png"), QStringLiteral("public.png"), 40, 30);
    const QString sleeper = image(QStringLiteral("tl-fault-sleep.png"), QStringLiteral("public.png"), 40, 30);

    // The service's one slot is held by a request that never ends.
    client.queueItems({item(1, sleeper)}, first, options(32), false);
    QCOMPARE(client.pendingRequests().size(), 1);
    // Requests in flight are not counted.
    QVERIFY(client.canQueue());
    client.queueItems({item(2, good)}, first, options(32), false);
    // One waiting request turns canQueue false, yet that is only advice to the caller: the next
    // queueItems is still accepted.
    QVERIFY(!client.canQueue());
    // The last argument puts this request ahead of those already waiting.
    client.queueItems({item(3, good)}, second, options(32), true);
    const QVariantList queued = client.queuedRequests();
    QCOMPARE(queued.size(), 2);
    QCOMPARE(queued[0].toMap().value(consumerTokenKey).toLongLong(), second);
    // Request IDs follow the order of queueing, not the place in the queue: if the sleeper has n,
    // item 2 has n + 1 and item 3 has n + 2, although item 3 stands first.
    const qint64 sleeping = client.pendingRequests().firstKey();
    QCOMPARE(queued[1].toMap().value(requestIDKey).toLongLong(), sleeping + 1);
    QCOMPARE(queued[0].toMap().value(requestIDKey).toLongLong(), sleeping + 2);
    QCOMPARE(queued[0].toMap().value(sizeKey).toInt(), 32); // the options stand at the top too

    // Leaving drops the queued request but not the one in flight; that one's results go
    // nowhere once the hung service is ended, and the other consumer's request goes next.
    client.unregisterConsumer(first);
    QCOMPARE(client.queuedRequests().size(), 1);
    QCOMPARE(client.pendingRequests().size(), 1);
    // The sleeper's 6-second limit has to run out and a new service has to start before item 3 is
    // rendered, hence the long wait.
    QTRY_COMPARE_WITH_TIMEOUT(staying.items.size(), 1, 20000);
    QVERIFY(staying.items[3].contains(thumbnailDataKey));
    QCOMPARE(leaving.notifications, 0);
    // Empty because the observer has already taken the items.
    QVERIFY(client.processedItemsForConsumer(second).isEmpty());
    // A token that is no longer registered yields an empty list, with nothing left over from the
    // sleeper.
    QVERIFY(client.processedItemsForConsumer(first).isEmpty());
}

void TLThumbnailClientControllerTest::failingServiceIsReplaced_data()
{
    // The value becomes the name of the bad file, and the service started with the fault option
    // reacts to that name.
    QTest::addColumn<QString>("fault");
    QTest::newRow("killed with SIGKILL") << QStringLiteral("tl-fault-kill");
    QTest::newRow("sleeps past the limit") << QStringLiteral("tl-fault-sleep");
    QTest::newRow("writes a malformed frame") << QStringLiteral("tl-fault-badframe");
}

void TLThumbnailClientControllerTest::failingServiceIsReplaced()
{
    QFETCH(QString, fault);
    TLThumbnailClientController client(parallelService, faults, 4, shortLimits());
    const quint32 token = client.registerConsumer();
    Consumer consumer(token, {&client});
    const QString good = image(QStringLiteral("fine.jpg"), QStringLiteral("public.jpeg"), 64, 48);
    const QString bad = image(fault + QStringLiteral(".jpg"), QStringLiteral("public.jpeg"), 64, 48);

    // Both items travel in one request, so the good one shares the fate of the bad one.
    client.queueItems({item(1, good), item(2, bad)}, token, options(32), false);
    QTRY_COMPARE_WITH_TIMEOUT(consumer.items.size(), 2, 20000);
    // The whole failed request comes back as it was sent.
    QCOMPARE(consumer.items[1], item(1, good));
    QCOMPARE(consumer.items[2], item(2, bad));
    QVERIFY(client.pendingRequests().isEmpty());
    // No process is left after the failure, so the client must start one for the batch that
    // follows.
    QCOMPARE(client.connection()->processId(), 0);

    // The next batch gets a new service.
    client.queueItems({item(3, good)}, token, options(32), false);
    QTRY_COMPARE_WITH_TIMEOUT(consumer.items.size(), 3, 20000);
    // A real thumbnail shows that the replacement works: 64 × 48 at size 32 is 32 × 24.
    QCOMPARE(thumbnailSize(consumer.items[3]), QSize(32, 24));
}

void TLThumbnailClientControllerTest::oversizedThumbnailIsRefused()
{
    // A service that answers thumbnails sixteen times the size asked for: the picture is not
    // used, the item's other results are.
    TLThumbnailClientController client(parallelService, faults, 4, shortLimits());
    const quint32 token = client.registerConsumer();
    Consumer consumer(token, {&client});
    const QString good = image(QStringLiteral("fine.jpg"), QStringLiteral("public.jpeg"), 640, 480);
    const QString large = image(QStringLiteral("tl-fault-oversized.jpg"), QStringLiteral("public.jpeg"), 640, 480);
    client.queueItems({item(1, good)}, token, options(32), false);
    client.queueItems({item(2, large)}, token, options(32), false);
    QTRY_COMPARE_WITH_TIMEOUT(consumer.items.size(), 2, 20000);
    QCOMPARE(thumbnailSize(consumer.items[1]), QSize(32, 24));
    QVERIFY(!consumer.items[2].contains(thumbnailDataKey));
    QCOMPARE(consumer.items[2].value(dimensionsKey).toString(), QStringLiteral("{640, 480}"));
}

// Each queued item must come back, rendered or not. Eleven go in through three requests and only
// item 9, an intact JPEG, gets a thumbnail, which also shows that eight bad neighbours do not
// spoil a good item of the same request.
void TLThumbnailClientControllerTest::badInputComesBackUnrendered()
{
    TLThumbnailClientController client(parallelService, {}, 4, {});
    const quint32 token = client.registerConsumer();
    Consumer consumer(token, {&client});
    const QByteArray jpeg = tl::test::encoded(tl::test::quadrants(300, 200), QStringLiteral("public.jpeg"));
    auto write = [this](const QString &name, const QByteArray &bytes) {
        QFile file(m_folder.filePath(name));
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
        return file.fileName();
    };
    // A folder with a picture's name shows that the suffix alone does not make an item readable.
    QDir(m_folder.path()).mkdir(QStringLiteral("folder.jpg"));
    // The inputs fail in different ways: half a JPEG, repeated bytes of no format, a PNG claiming
    // 100000 × 100000 or ten thousand million pixels, a folder, a device that never reaches an end
    // of file, and in item 8 a bare file name without its folder.
    const QVariantList items{item(1, write(QStringLiteral("cut.jpg"), jpeg.left(jpeg.size() / 2))),
                             item(2, write(QStringLiteral("noise.jpg"), QByteArray(5000, '\x7e'))),
                             item(3, write(QStringLiteral("hostile.png"), tl::test::pngClaiming(100000, 100000))),
                             item(4, write(QStringLiteral("noise.mov"), QByteArray(5000, '\x11')), true),
                             item(5, m_folder.filePath(QStringLiteral("folder.jpg"))),
                             item(6, QStringLiteral("/dev/zero")),
                             item(7, QStringLiteral("/dev/zero"), true),
                             item(8, QStringLiteral("cut.jpg")),
                             item(9, write(QStringLiteral("whole.jpg"), jpeg))};
    client.queueItems(items, token, options(64), false);
    // A size no thumbnail has.
    client.queueItems({item(10, m_folder.filePath(QStringLiteral("whole.jpg")))}, token, options(1 << 20), false);
    // A request too large for a frame fails without reaching the service.
    QVariantMap huge = item(11, m_folder.filePath(QStringLiteral("whole.jpg")));
    // 65 << 20 is 68,157,440 bytes, or 65 MiB. The value has to come back whole with the failed
    // item.
    huge.insert(QStringLiteral("ballast"), QByteArray(65 << 20, 'x'));
    client.queueItems({huge}, token, options(64), false);

    QTRY_COMPARE_WITH_TIMEOUT(consumer.items.size(), 11, 30000);
    for (qint64 id = 1; id <= 11; ++id) {
        const QVariantMap result = consumer.items[id];
        // Looking up a missing ID would create an empty map whose item ID reads as 0, so this
        // comparison catches it.
        QCOMPARE(result.value(itemIDKey).toLongLong(), id);
        QCOMPARE(result.contains(thumbnailDataKey), id == 9);
    }
    // The impossible size, 1 << 20 or 1,048,576, costs item 10 only its thumbnail; the picture's
    // dimensions are still reported.
    QCOMPARE(consumer.items[10].value(dimensionsKey).toString(), QStringLiteral("{300, 200}"));
    QCOMPARE(consumer.items[11].value(QStringLiteral("ballast")).toByteArray().size(), 65 << 20);
}

void TLThumbnailClientControllerTest::repliesOfOnePassMakeOneNotification()
{
    // The test hands replies to processReply itself, so no working service is needed.
    TLThumbnailClientController client(QStringLiteral("/nonexistent/service"), {}, 4, {});
    const quint32 token = client.registerConsumer();
    Consumer consumer(token, {&client});
    // The client never issued these request IDs, so a reply finds its consumer by token.
    const auto reply = [token](qint64 requestID, qint64 itemID) {
        return QVariantMap{{requestIDKey, requestID}, {consumerTokenKey, qint64(token)}, {itemsKey, QVariantList{item(itemID, QStringLiteral("/x"))}}};
    };
    client.processReply(reply(1001, 1));
    client.processReply(reply(1002, 2));
    // A reply for a token nobody registered is dropped.
    QVariantMap stranger = reply(1003, 3);
    stranger.insert(consumerTokenKey, qint64(token + 1000));
    client.processReply(stranger);
    // The notification is delivered from the event loop, so two replies handled before it runs
    // share one. The wait lets it run and gives a surplus notification time to show up.
    QTest::qWait(50);
    QCOMPARE(consumer.notifications, 1);
    QCOMPARE(consumer.items.keys(), (QList<qint64>{1, 2}));
}

void TLThumbnailClientControllerTest::terminationClosesTheConnection()
{
    TLThumbnailClientController client(parallelService, {}, 4, {});
    const quint32 token = client.registerConsumer();
    Consumer consumer(token, {&client});
    // Posting to the default centre reaches every live observer in the process, not just this
    // client.
    platform::NotificationCenter::defaultCenter()->post(platform::ApplicationWillTerminateNotification);
    QCOMPARE(client.connection(), nullptr);
    client.queueItems({item(1, image(QStringLiteral("late.png"), QStringLiteral("public.png"), 20, 20))}, token, options(16), false);
    // Queueing after termination is accepted but leads nowhere: the request stays pending and the
    // consumer hears nothing, not even of a failure.
    QTest::qWait(300);
    QCOMPARE(consumer.notifications, 0);
    QCOMPARE(client.pendingRequests().size(), 1);
}

void TLThumbnailClientControllerTest::moviesAndAnimatedGIFsAreSerialized()
{
    const QString still = image(QStringLiteral("still.gif"), QStringLiteral("com.compuserve.gif"), 20, 20);
    const QString moving = m_folder.filePath(QStringLiteral("moving.gif"));
    QFile file(moving);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(tl::test::animatedGif(3, 20, 20));
    // Closed by hand because the file object lives on, and its bytes must be written out before
    // shouldSerializeType looks at the file.
    file.close();
    // Starts true so that the check after the still GIF proves the function wrote false.
    bool isMovie = true;
    QVERIFY(!TLThumbnailClientController::shouldSerializeType(QStringLiteral("com.compuserve.gif"), still, &isMovie));
    QVERIFY(!isMovie);
    // Both GIFs are passed with the same type, so only the content, here three frames, can tell
    // them apart.
    QVERIFY(TLThumbnailClientController::shouldSerializeType(QStringLiteral("com.compuserve.gif"), moving, &isMovie));
    QVERIFY(isMovie);
    // The type is given as a file extension instead of an identifier here, and the answer is still
    // a movie.
    QVERIFY(TLThumbnailClientController::shouldSerializeType(QStringLiteral("mp4"), m_folder.filePath(QStringLiteral("clip.mp4")), &isMovie));
    QVERIFY(isMovie);
}
