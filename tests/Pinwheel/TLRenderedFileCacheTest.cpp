/*
 * Checks a cache that takes a key and a render function, and calls the function only when it has
 * no result to give. The tests count the renders to tell a kept result from a new one: under
 * eviction, after an empty result, and when two threads ask for one key at once. The fill byte of
 * a result tells which render made it.
 */
#include "tests/Pinwheel/TLRenderedFileCacheTest.h"

#include "Pinwheel/TLPinwheel.h"
#include "Pinwheel/TLRenderedFileCache.h"

#include <QSemaphore>
#include <QTest>
#include <QThread>

#include <memory>

namespace {

QVariantMap resultOf(char fill)
{
    return {{TLPinwheel::thumbnailDataKey, QByteArray(1000, fill)}};
}

} // namespace

void TLRenderedFileCacheTest::keepsTheRecentlyUsedWithinItsBudget()
{
    // Room for three results of a 1000-byte thumbnail and its kilobyte of metadata.
    TLRenderedFileCache cache(3 * 2024);
    QStringList rendered;
    const auto ask = [&](const QString &key) {
        return cache.resultFor(key, [&] {
            rendered.append(key);
            return resultOf(key.at(0).toLatin1());
        });
    };
    for (const QString &key : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
        ask(key);
    // Served without a render, and it makes a the newest: from the oldest, the order is now b, c,
    // a.
    QCOMPARE(ask(QStringLiteral("a")), resultOf('a'));
    // A fourth result pushes out the least recently used: b.
    ask(QStringLiteral("d"));
    ask(QStringLiteral("a"));
    ask(QStringLiteral("c"));
    QCOMPARE(ask(QStringLiteral("b")), resultOf('b'));
    QCOMPARE(rendered, (QStringList{"a", "b", "c", "d", "b"}));
}

void TLRenderedFileCacheTest::unreadableFilesAreTriedAgain()
{
    TLRenderedFileCache cache(1 << 20);
    int renders = 0;
    for (int i = 0; i < 2; ++i)
        QCOMPARE(cache.resultFor(QStringLiteral("gone"), [&] {
            // An empty map means that nothing could be read. It is not kept, so the second ask
            // renders again.
            ++renders;
            return QVariantMap();
        }), QVariantMap());
    QCOMPARE(renders, 2);
}

void TLRenderedFileCacheTest::aKeyAskedWhileRenderingWaitsForIt()
{
    TLRenderedFileCache cache(1 << 20);
    QSemaphore started;
    QSemaphore finish;
    QSemaphore secondAsking;
    QVariantMap first;
    QVariantMap second;
    int secondRenders = 0;
    std::unique_ptr<QThread> renderer(QThread::create([&] {
        first = cache.resultFor(QStringLiteral("k"), [&] {
            started.release();
            finish.acquire();
            return resultOf('x');
        });
    }));
    std::unique_ptr<QThread> asker(QThread::create([&] {
        secondAsking.release();
        second = cache.resultFor(QStringLiteral("k"), [&] {
            ++secondRenders;
            return resultOf('y');
        });
    }));
    renderer->start();
    started.acquire();
    asker->start();
    // The asker signals just before its call, so it may not be waiting yet when the render is let
    // go. Either way it must get x without a render of its own.
    secondAsking.acquire();
    finish.release();
    QVERIFY(renderer->wait(10000));
    QVERIFY(asker->wait(10000));
    QCOMPARE(secondRenders, 0);
    QCOMPARE(first, resultOf('x'));
    QCOMPARE(second, resultOf('x'));
}
