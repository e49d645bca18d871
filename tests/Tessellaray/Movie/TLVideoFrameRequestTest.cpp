/*
 * Checks the frame request that an owner keeps, which holds one token at a time, and the sums that
 * spread frames over a movie. The sums are tested from a table and need no service. The other
 * tests give the request a grabber of their own before calling start, so they can look at that
 * grabber's queue, and use the real service program. Replies posted by hand under an old token
 * show that a replaced or finished request no longer listens to it.
 */
#include "tests/Tessellaray/Movie/TLVideoFrameRequestTest.h"

#include "Platform/Geometry/Size.h"
#include "Platform/Movies/MovieAsset.h"
#include "Platform/Notifications/Notification.h"
#include "Platform/Notifications/NotificationCenter.h"
#include "Stillpress/TLStillpress.h"
#include "Tessellaray/Source/Movie/TLVideoFrameGrabber.h"
#include "Tessellaray/Source/Movie/TLVideoFrameRequest.h"
#include "tests/Support/TestMovies.h"

#include <QTest>

using namespace TLStillpress;
using namespace std::chrono_literals;

namespace {

// The tests use two sizes of request: a million frames one unit apart, which is still running when
// it is replaced, and 2 frames 600 units apart, which soon ends.
QVariantMap frames(qint64 count, qint64 interval)
{
    return {{frameSizeKey, QStringLiteral("{32, 24}")}, {frameCountKey, count}, {intervalKey, interval}};
}

} // namespace

void TLVideoFrameRequestTest::initTestCase()
{
    QVERIFY(m_folder.isValid());
    m_movie = m_folder.filePath(QStringLiteral("clip.mp4"));
    QVERIFY(tl::test::makeTestMovie(m_movie, 160, 120, QStringLiteral("25"), 3));
}

// Fills the table; Qt Test then runs the test of the same name once for each row.
void TLVideoFrameRequestTest::evenlySpacedFramesSpanTheDuration_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<qint64>("interval");
    // 3 s at a time scale of 600.
    QTest::newRow("none") << qint64(0) << qint64(0);
    // One frame has no gap after it to share the duration with, so the interval is 0 rather than a
    // division by zero.
    QTest::newRow("one, at the start") << qint64(1) << qint64(0);
    QTest::newRow("two, at the start and the end") << qint64(2) << qint64(1800);
    // Seven frames have six gaps: 1800 / 6 = 300, and the last frame falls at 6 * 300 = 1800, the
    // very end.
    QTest::newRow("seven") << qint64(7) << qint64(300);
}

void TLVideoFrameRequestTest::evenlySpacedFramesSpanTheDuration()
{
    QFETCH(qint64, count);
    QFETCH(qint64, interval);
    const QVariantMap turned{{TLStillpress::rotationKey, 90}};
    const QVariantMap options = TLVideoFrameRequest::evenlySpacedFrames(
        platform::Size{160, 90}, count, platform::MediaTime{1800, 600, 0}, turned);
    QCOMPARE(options.value(TLStillpress::frameCountKey).toLongLong(), count);
    QCOMPARE(options.value(TLStillpress::intervalKey).toLongLong(), interval);
    QCOMPARE(options.value(TLStillpress::frameSizeKey).toString(), QStringLiteral("{160, 90}"));
    // The transforms must come through unchanged under their own key, as the service is to apply
    // them to the frames.
    QCOMPARE(options.value(TLStillpress::transformsKey).toMap(), turned);
}

void TLVideoFrameRequestTest::aNewRequestReplacesTheOneBefore()
{
    TLVideoFrameGrabber grabber(QStringLiteral(TL_STILLPRESS), QStringList(), 10s);
    const platform::MovieAsset movie = platform::MovieAsset::open(m_movie);
    // The owner and the grabber are declared before the request, so both are still there when it
    // is destroyed.
    QObject owner;
    TLVideoFrameRequest request(&owner);
    request.setGrabber(&grabber);
    QList<QObject *> senders;
    QList<QVariantMap> replies;
    const auto handler = [&](const platform::Notification &notification) {
        // Each notification handed to the handler must be one the request knows as its own. A
        // failure here leaves the lambda only, but still marks the test as failed.
        QVERIFY(request.isReplyOf(notification));
        senders.append(notification.sender());
        replies.append(notification.userInfo());
    };

    QVERIFY(request.start(movie, frames(1000000, 1), handler));
    QObject *first = request.token();
    QVERIFY(first);
    QVERIFY(request.start(movie, frames(2, 600), handler));
    QObject *second = request.token();
    QVERIFY(second && second != first);
    // The replaced request must no longer be the one in flight. Which token is pending instead, if
    // any yet, is left open.
    QVERIFY(grabber.pendingToken() != first);
    // A reply of the request replaced reaches nobody, even one posted after the replacement.
    auto *center = platform::NotificationCenter::defaultCenter();
    center->post(TLVideoFramesAvailableNotification, first, {{framesKey, QVariantList()}});
    QVERIFY(senders.isEmpty());

    QTRY_VERIFY_WITH_TIMEOUT(!replies.isEmpty() && replies.last().contains(completedKey), 30000);
    QVERIFY(replies.last().value(completedKey).toBool());
    // All replies heard came from the second token. This also covers replies of the first that the
    // service had already sent when it was replaced.
    QCOMPARE(senders.count(second), replies.size());
    // Finished: later replies are dropped and the next start asks again.
    request.finish();
    QVERIFY(!request.token());
    // Taken after finish(), so the reply posted by hand next would raise the count if the handler
    // were still attached.
    const qsizetype heard = replies.size();
    center->post(TLVideoFramesAvailableNotification, second, {{framesKey, QVariantList()}});
    QCOMPARE(replies.size(), heard);
}

void TLVideoFrameRequestTest::aRefusedMovieLeavesNoRequest()
{
    TLVideoFrameGrabber grabber(QStringLiteral(TL_STILLPRESS), QStringList(), 10s);
    const platform::MovieAsset movie = platform::MovieAsset::open(m_movie);
    QObject owner;
    TLVideoFrameRequest request(&owner);
    request.setGrabber(&grabber);
    // The handler is empty because this test looks only at tokens and the queue, not at replies.
    QVERIFY(request.start(movie, frames(1000000, 1), [](const platform::Notification &) {}));
    QObject *standing = request.token();
    // A movie the grabber cannot describe is refused, and the request before is gone too.
    QVERIFY(!request.start(platform::MovieAsset(), frames(2, 600), [](const platform::Notification &) {}));
    // A start that fails does not fall back to the request before it: that one is already
    // cancelled, and the owner is left without a token.
    QVERIFY(!request.token());
    QVERIFY(grabber.pendingToken() != standing);
    // Neither the old request nor the refused one may stay behind in the queue.
    QCOMPARE(grabber.queuedRequestCount(), 0);
}
