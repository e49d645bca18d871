/*
 * Runs the frame grabber against the service program named by TL_STILLPRESS and checks what
 * arrives as notifications. Most tests queue requests for one short movie made in initTestCase,
 * then attach an Observer to each token before the event loop runs, so that no reply is missed.
 * Replies come in while QTRY_VERIFY_WITH_TIMEOUT waits. Observers of one test share a counter,
 * which gives replies of different tokens a common order. Several tests act from inside a reply,
 * because that is when a request is known to be running.
 */
#include "tests/Tessellaray/Movie/TLVideoFrameGrabberTest.h"

#include "Platform/Movies/MovieAsset.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Platform/Services/ServiceConnection.h"
#include "Stillpress/TLStillpress.h"
#include "Tessellaray/Source/Movie/TLVideoFrameGrabber.h"
#include "tests/Support/TestMovies.h"

#include <QCoreApplication>
#include <QImage>
#include <QPointer>
#include <QTest>

#include <csignal>
#include <memory>

#include <sys/types.h>

using namespace TLStillpress;
using namespace std::chrono_literals;

namespace {

// Records the notifications of one token, and where they fell among all recorded ones.
struct Observer
{
    QObject owner;
    QList<QVariantMap> replies;
    // Positions taken from the shared counter, one for each reply. With 12 frames and a closing
    // reply the first token takes 0 to 12, and a second one served after it begins at 13.
    QList<int> order;
    // Called after the reply has been recorded, so a handler that cancels the request or deletes
    // its consumer still finds that reply counted.
    std::function<void(const QVariantMap &)> onReply;

    // The callback keeps this and the sequence pointer, so the counter must be declared before the
    // observers that use it.
    Observer(QObject *token, int *sequence)
    {
        platform::NotificationCenter::defaultCenter()->addObserver(
            &owner, TLVideoFramesAvailableNotification, token, [this, sequence](const platform::Notification &notification) {
                replies.append(notification.userInfo());
                order.append((*sequence)++);
                if (onReply)
                    onReply(notification.userInfo());
            });
    }
    // The closing reply of a request is the one with completedKey, whether its value is true or
    // false. finished() asks for either, completed() only for true.
    bool finished() const { return !replies.isEmpty() && replies.last().contains(completedKey); }
    bool completed() const { return finished() && replies.last().value(completedKey).toBool(); }
    // Counts one frame for each reply and leaves out the closing one: 13 replies of a finished
    // request are 12 frames.
    int frameCount() const { return int(replies.size()) - (finished() ? 1 : 0); }
};

// The interval counts units of 1/600 s for the test movie, so 3 frames at 600 fall at 0, 1 and 2
// s. The size keeps the 4:3 shape of the 160 by 120 movie.
QVariantMap frames(qint64 count, qint64 interval)
{
    return {{frameSizeKey, QStringLiteral("{32, 24}")}, {frameCountKey, count}, {intervalKey, interval}};
}

// Each caller gets a grabber with a connection of its own, so a service killed in one test is not
// the one the next test talks to.
std::unique_ptr<TLVideoFrameGrabber> makeGrabber()
{
    return std::make_unique<TLVideoFrameGrabber>(QStringLiteral(TL_STILLPRESS), QStringList(), 10s);
}

} // namespace

// Qt Test calls this once before the tests and runs none of them if it fails, so they can rely on
// the movie being there.
void TLVideoFrameGrabberTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_movie = m_folder.filePath(QStringLiteral("clip.mp4"));
    QVERIFY(tl::test::makeTestMovie(m_movie, 160, 120, QStringLiteral("25"), 3));
}

void TLVideoFrameGrabberTest::framesArriveInOrderForTheirToken()
{
    const auto grabber = makeGrabber();
    const platform::MovieAsset movie = platform::MovieAsset::open(m_movie);
    int sequence = 0;
    QObject *first = grabber->createFramesForMovie(movie, frames(12, 100));
    QObject *second = grabber->createFramesForMovie(movie, frames(3, 600));
    QVERIFY(first && second && first != second);
    Observer one(first, &sequence);
    Observer two(second, &sequence);
    QTRY_VERIFY_WITH_TIMEOUT(one.finished() && two.finished(), 30000);

    QVERIFY(one.completed());
    QCOMPARE(one.frameCount(), 12);
    for (int k = 0; k < 12; ++k) {
        const QVariantMap reply = one.replies[k];
        // A reply names its request by number, not by pointer, so the token has to be turned into
        // its number to compare them.
        QCOMPARE(reply.value(tokenKey).toUInt(), TLVideoFrameGrabber::tokenNumber(first));
        const QVariantMap frame = reply.value(framesKey).toList().value(0).toMap();
        // Frame k lies at k times the interval, from 0/600 up to 1100/600 for k = 11; the text
        // stays over 600 and is not reduced.
        QCOMPARE(frame.value(timeKey).toString(), QStringLiteral("%1/600").arg(k * 100));
        QCOMPARE(QImage::fromData(frame.value(dataKey).toByteArray(), "PNG").size(), QSize(32, 24));
    }
    QVERIFY(two.completed());
    QCOMPARE(two.frameCount(), 3);
    // One request in flight at a time: the second starts after the first has ended.
    QVERIFY(two.order.first() > one.order.last());
    // Both must hold once the last closing reply is in: nothing is in flight and nothing is left
    // in the queue.
    QVERIFY(grabber->pendingToken() == nullptr);
    QCOMPARE(grabber->queuedRequestCount(), 0);
}

// The service is killed from inside the first reply, when its process surely exists. The broken
// request must still end with a closing reply that says false, and the same grabber must then
// serve another request from a new process.
void TLVideoFrameGrabberTest::aKilledServiceFailsTheRequestAndTheNextSucceeds()
{
    const auto grabber = makeGrabber();
    const platform::MovieAsset movie = platform::MovieAsset::open(m_movie);
    int sequence = 0;
    // Far more frames than can come before the kill.
    QObject *token = grabber->createFramesForMovie(movie, frames(1000000, 1));
    Observer doomed(token, &sequence);
    qint64 killed = 0;
    doomed.onReply = [&](const QVariantMap &) {
        // Acts on the first reply only. Replies already on their way may still come after the
        // kill, and by then the process id may no longer be the service's.
        if (killed == 0) {
            killed = grabber->connection()->processId();
            // A process id of 0 would make kill signal the whole process group of the test.
            // QVERIFY returns from this lambda before that can happen, but it does not end the
            // test function.
            QVERIFY(killed > 0);
            ::kill(pid_t(killed), SIGKILL);
        }
    };
    QTRY_VERIFY_WITH_TIMEOUT(doomed.finished(), 30000);
    QVERIFY(!doomed.completed());
    QCOMPARE(doomed.replies.last().value(tokenKey).toUInt(), TLVideoFrameGrabber::tokenNumber(token));

    Observer next(grabber->createFramesForMovie(movie, frames(2, 600)), &sequence);
    QTRY_VERIFY_WITH_TIMEOUT(next.finished(), 30000);
    QVERIFY(next.completed());
    QCOMPARE(next.frameCount(), 2);
    // Another process id shows that the service was started again and that the answer did not come
    // from the old process.
    QVERIFY(grabber->connection()->processId() != killed);
}

void TLVideoFrameGrabberTest::cancelledRequestsStopAndTheNextGoesOut()
{
    const auto grabber = makeGrabber();
    const platform::MovieAsset movie = platform::MovieAsset::open(m_movie);
    int sequence = 0;
    // A million frames keep this request running until the test cancels it, so the two behind it
    // have to wait.
    QObject *running = grabber->createFramesForMovie(movie, frames(1000000, 1));
    QObject *waiting = grabber->createFramesForMovie(movie, frames(2, 600));
    QObject *last = grabber->createFramesForMovie(movie, frames(2, 600));
    Observer stopped(running, &sequence);
    Observer removed(waiting, &sequence);
    Observer after(last, &sequence);
    // Removed from the queue before anything was sent: it never reaches the service.
    grabber->cancelRequestWithToken(waiting);
    // Three requests less the one removed: the request at the front is counted as well.
    QCOMPARE(grabber->queuedRequestCount(), 2);
    stopped.onReply = [&](const QVariantMap &) { grabber->cancelRequestWithToken(running); };
    // Waits for the last request only, since cancelled requests get no closing reply and
    // finished() would stay false for them.
    QTRY_VERIFY_WITH_TIMEOUT(after.finished(), 30000);
    QVERIFY(after.completed());
    // The one reply from which it was cancelled, and no frame or closing reply after it.
    QCOMPARE(stopped.replies.size(), 1);
    QVERIFY(removed.replies.isEmpty());
    // Tokens of ended requests stay, and cancelling with them again does nothing.
    grabber->cancelRequestWithToken(waiting);
    grabber->cancelRequestWithToken(running);
    // Unknown and null tokens are ignored.
    grabber->cancelRequestWithToken(nullptr);
    QObject stranger;
    grabber->cancelRequestWithToken(&stranger);
}

// The request is tied to a consumer object, which is destroyed while one of its replies is being
// delivered. The token must go with it, and the request waiting behind must be served without
// anyone calling cancel.
void TLVideoFrameGrabberTest::aConsumerThatGoesAwayCancelsItsRequest()
{
    const auto grabber = makeGrabber();
    const platform::MovieAsset movie = platform::MovieAsset::open(m_movie);
    int sequence = 0;
    auto consumer = std::make_unique<QObject>();
    // Held through a QPointer because the token is deleted along with the consumer; a plain
    // pointer would dangle by the time it is checked below.
    QPointer<QObject> token = grabber->createFramesForMovie(movie, frames(1000000, 1), consumer.get());
    QObject *next = grabber->createFramesForMovie(movie, frames(2, 600));
    Observer gone(token, &sequence);
    Observer after(next, &sequence);
    gone.onReply = [&](const QVariantMap &) { consumer.reset(); };
    QTRY_VERIFY_WITH_TIMEOUT(after.finished(), 30000);
    QVERIFY(after.completed());
    QVERIFY(token.isNull());
    // Its observer went with the token: nothing more reached it after the consumer left.
    QCOMPARE(gone.replies.size(), 1);
}

// A refused movie gives a null token and leaves the queue as it was, so callers have to check the
// token before they use it.
void TLVideoFrameGrabberTest::aMovieWithoutDescriptionIsNotQueued()
{
    const auto grabber = makeGrabber();
    QCOMPARE(grabber->createFramesForMovie(platform::MovieAsset(), frames(3, 600)), nullptr);
    QCOMPARE(grabber->queuedRequestCount(), 0);
}

void TLVideoFrameGrabberTest::theSharedClientIsMadeAgainOnceItWent()
{
    // The application object owns the shared client; once it has gone (as at the end of a run,
    // or of a test program's application) the next caller gets a new one, never a pointer
    // that stays null.
    const QPointer<TLVideoFrameGrabber> first = TLVideoFrameGrabber::sharedInstance();
    QVERIFY(first);
    QCOMPARE(first->parent(), QCoreApplication::instance());
    // Stands in for the application object deleting its child. The QPointer clears itself, which
    // the next line checks.
    delete first.data();
    QVERIFY(!first);
    // Not compared with the old address, since a new object may be given the same memory.
    TLVideoFrameGrabber *second = TLVideoFrameGrabber::sharedInstance();
    QVERIFY(second);
    QCOMPARE(TLVideoFrameGrabber::sharedInstance(), second);
}
