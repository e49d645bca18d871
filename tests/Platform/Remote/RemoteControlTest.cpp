#include "tests/Platform/Remote/RemoteControlTest.h"

#include "Platform/Remote/RemoteControl.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using platform::RemoteControl;

void RemoteControlTest::pressesFromLircd()
{
    // A stand-in lircd: it talks as soon as a client connects.
    QTemporaryDir dir;
    QLocalServer lircd;
    QVERIFY(lircd.listen(dir.filePath(QStringLiteral("lircd"))));
    RemoteControl remote;
    remote.setSocketPath(lircd.fullServerName());
    QSignalSpy buttons(&remote, &RemoteControl::buttonEvent);
    remote.startListening();
    QVERIFY(lircd.waitForNewConnection(5000));
    QLocalSocket *client = lircd.nextPendingConnection();

    // A press, its repeats while held, a key without a button, lircd's broadcast of a
    // reload, a line split across two writes, and a line that is not lircd's.
    client->write("000000037ff07bee 00 KEY_MENU apple\n000000037ff07bee 01 KEY_MENU apple\n"
                  "000000037ff07bee 02 KEY_MENU apple\n0000000000000001 00 KEY_POWER tv\n"
                  "BEGIN\nSIGHUP\nEND\n0000000000000002 00 KEY_PLAY");
    client->flush();
    QTRY_COMPARE(buttons.size(), 1);
    client->write("PAUSE apple\n0000000000000003 00 key_left apple\nzz 00 KEY_RIGHT apple\n");
    client->flush();
    QTRY_COMPARE(buttons.size(), 3);
    QTest::qWait(50);
    QCOMPARE(buttons.size(), 3);
    QCOMPARE(buttons.at(0), (QVariantList{int(RemoteControl::Menu), true}));
    QCOMPARE(buttons.at(1), (QVariantList{int(RemoteControl::Play), true}));
    QCOMPARE(buttons.at(2), (QVariantList{int(RemoteControl::Left), true}));

    // Once stopped, nothing more comes through.
    remote.stopListening();
    QVERIFY(!remote.isListening());
    client->write("0000000000000004 00 KEY_MENU apple\n");
    client->flush();
    QTest::qWait(50);
    QCOMPARE(buttons.size(), 3);
}

void RemoteControlTest::withoutLircdNothingHappens()
{
    QTemporaryDir dir;
    RemoteControl remote;
    remote.setSocketPath(dir.filePath(QStringLiteral("no-lircd")));
    QSignalSpy buttons(&remote, &RemoteControl::buttonEvent);
    remote.startListening();
    QTest::qWait(50);
    remote.stopListening();
    remote.startListening();
    QVERIFY(buttons.isEmpty());
}
