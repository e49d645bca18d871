/*
 * Checks that the playlist reader returns the first reference within an entry that names an
 * existing local movie, and an empty string when there is none. initTestCase() puts three small
 * files into a temporary folder. firstLocalEntry() writes each row to list.asx in that folder, so
 * relative references resolve beside it. hugeFilesAreRefused() tries the size limit through both
 * overloads, by content and by path.
 */
#include "tests/Wmvshim/TLAsxPlaylistTest.h"

#include "Wmvshim/TLAsxPlaylist.h"

#include <QFile>
#include <QTest>

namespace {

bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

} // namespace

void TLAsxPlaylistTest::initTestCase()
{
    // A failure here makes Qt Test skip the other functions, which all depend on the folder.
    QVERIFY(m_folder.isValid());
    for (const char *name : {"a.wmv", "b.wmv", "other.asx"})
        QVERIFY(touch(m_folder.filePath(QLatin1String(name))));
}

void TLAsxPlaylistTest::firstLocalEntry_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected"); // a name in the folder, or empty

    QTest::newRow("relative entry") << QByteArray("<asx version=\"3.0\"><entry><ref href=\"a.wmv\"/></entry></asx>") << "a.wmv";
    QTest::newRow("names in any case") << QByteArray("<ASX><Entry><REF HREF=\"b.wmv\"/></Entry></ASX>") << "b.wmv";
    // firstLocalEntry() puts the folder's path in place of %1. As that path starts with '/', the
    // URL gets three slashes and no host.
    QTest::newRow("file URL") << QByteArray("<asx><entry><ref href=\"file://%1/b.wmv\"/></entry></asx>") << "b.wmv";
    QTest::newRow("network entries passed over")
        << QByteArray("<asx><entry><ref href=\"http://example.invalid/x.wmv\"/><ref href=\"mms://example.invalid/y\"/></entry>"
                      "<entry><ref href=\"a.wmv\"/></entry></asx>")
        << "a.wmv";
    // The name matches a file in the folder, yet the host "server" rules the reference out.
    QTest::newRow("file URL of another host") << QByteArray("<asx><entry><ref href=\"file://server/share/a.wmv\"/></entry></asx>") << "";
    QTest::newRow("network only") << QByteArray("<asx><entry><ref href=\"rtsp://example.invalid/a\"/></entry></asx>") << "";
    // "gone.wmv" doesn't exist and "other.asx" exists but is a playlist itself, so the third
    // reference wins.
    QTest::newRow("missing files and playlists passed over")
        << QByteArray("<asx><entry><ref href=\"gone.wmv\"/><ref href=\"other.asx\"/><ref href=\"b.wmv\"/></entry></asx>") << "b.wmv";
    QTest::newRow("a folder is no movie") << QByteArray("<asx><entry><ref href=\".\"/></entry></asx>") << "";
    // "a.wmv" exists, so only its place outside an entry explains the empty result.
    QTest::newRow("refs outside an entry count for nothing") << QByteArray("<asx><ref href=\"a.wmv\"/></asx>") << "";
    QTest::newRow("not a playlist") << QByteArray("<html><entry><ref href=\"a.wmv\"/></entry></html>") << "";
    QTest::newRow("external entity")
        << QByteArray("<!DOCTYPE asx [<!ENTITY e SYSTEM \"file:///etc/passwd\">]><asx><entry><ref href=\"&e;\"/></entry></asx>") << "";
    // &b; would expand to ten times ten characters.
    QTest::newRow("entity expansion")
        << QByteArray("<!DOCTYPE asx [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">]>"
                      "<asx><entry><ref href=\"&b;\"/></entry></asx>")
        << "";
    QTest::newRow("undeclared entity") << QByteArray("<asx><entry><ref href=\"&nothing;\"/></entry></asx>") << "";
    // The first reference sits 40 levels deep inside its entry. Since "b.wmv" after it isn't
    // returned either, the depth ends the reading instead of just hiding the nested part.
    QByteArray nested = "<asx><entry>";
    for (int i = 0; i < 40; ++i)
        nested += "<x>";
    nested += "<ref href=\"a.wmv\"/>";
    for (int i = 0; i < 40; ++i)
        nested += "</x>";
    nested += "</entry><entry><ref href=\"b.wmv\"/></entry></asx>";
    QTest::newRow("deep nesting") << nested << "";
    // "</Entry>" doesn't match "<entry>", but the error comes after the reference was found. In
    // the next row it comes before, and nothing is returned.
    QTest::newRow("broken after the entry") << QByteArray("<asx><entry><ref href=\"a.wmv\"/></Entry></asx>") << "a.wmv";
    QTest::newRow("broken before it") << QByteArray("<asx><entry <ref href=\"a.wmv\"/></entry></asx>") << "";
    QTest::newRow("empty") << QByteArray() << "";
}

void TLAsxPlaylistTest::firstLocalEntry()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    content.replace("%1", m_folder.path().toUtf8());
    const QString playlist = m_folder.filePath(QStringLiteral("list.asx"));
    QFile file(playlist);
    // The rows share one file name; truncating keeps the tail of a longer earlier row out.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
    // Flushes the content, so that the reader sees all of it.
    file.close();
    const QString found = TLAsxPlaylist::firstLocalEntry(playlist);
    // filePath() of an empty name would give the folder itself, so an empty expectation is handled
    // apart.
    QCOMPARE(found, expected.isEmpty() ? QString() : m_folder.filePath(expected));
}

void TLAsxPlaylistTest::hugeFilesAreRefused()
{
    QByteArray content = "<asx><entry><ref href=\"a.wmv\"/></entry>";
    // The padding alone reaches maximumBytes and the markup goes beyond it. The entry stands first
    // and is valid, so only the size can cause the refusal.
    content += QByteArray(TLAsxPlaylist::maximumBytes, ' ');
    content += "</asx>";
    QVERIFY(TLAsxPlaylist::firstLocalEntry(content, m_folder.path()).isEmpty());
    const QString playlist = m_folder.filePath(QStringLiteral("huge.asx"));
    QFile file(playlist);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QVERIFY(TLAsxPlaylist::firstLocalEntry(playlist).isEmpty());
    // The same entry in a small file is found.
    QCOMPARE(TLAsxPlaylist::firstLocalEntry("<asx><entry><ref href=\"a.wmv\"/></entry></asx>", m_folder.path()),
             m_folder.filePath(QStringLiteral("a.wmv")));
}
