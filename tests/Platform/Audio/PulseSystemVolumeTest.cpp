/*
 * Checks the PulseAudio volume without a sound server, and how a fake takes its place behind
 * SystemVolume::shared().
 */
#include "tests/Platform/Audio/PulseSystemVolumeTest.h"

#include "Platform/Audio/FakeSystemVolume.h"
#include "Platform/Audio/PulseSystemVolume.h"

#include <QTemporaryDir>
#include <QTest>

void PulseSystemVolumeTest::withoutServerNothingIsReadOrWritten()
{
    // A server address where none listens: the client must fail rather than start one or hang.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A null value means the variable was not set, which an empty one does not; the restore below
    // relies on that. The variable must point elsewhere before the mixer is made.
    const QByteArray saved = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:" + dir.filePath(QStringLiteral("no-server")).toLocal8Bit());
    platform::PulseSystemVolume mixer;
    QCOMPARE(mixer.outputVolume(), std::nullopt);
    QVERIFY(!mixer.setOutputVolume(40));
    if (saved.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", saved);
}

void PulseSystemVolumeTest::installedFakeStandsInForTheMixer()
{
    platform::SystemVolume *desktop = platform::SystemVolume::shared();
    QVERIFY(dynamic_cast<platform::PulseSystemVolume *>(desktop));
    {
        // Constructing the fake is enough to install it, and leaving this block uninstalls it.
        platform::FakeSystemVolume fake(30);
        QCOMPARE(platform::SystemVolume::shared(), &fake);
        QVERIFY(platform::SystemVolume::shared()->setOutputVolume(70));
        QCOMPARE(fake.outputVolume(), std::optional<double>(70));
    }
    QCOMPARE(platform::SystemVolume::shared(), desktop);
}
