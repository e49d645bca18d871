/*
 * Checks DesktopEntry against small .desktop files written to a temporary folder: which MIME types
 * an entry accepts, and how its Exec line turns into an argument list. Each _data slot supplies
 * rows, and the slot of the same name without the suffix writes a row to disk, closes the file and
 * passes its path to the static function under test. An empty argument list stands for an entry
 * that can't be launched.
 */
#include "tests/Platform/Types/DesktopEntryTest.h"

#include "Platform/Types/DesktopEntry.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using platform::DesktopEntry;

void DesktopEntryTest::acceptsListedTypes_data()
{
    QTest::addColumn<QByteArray>("entry");
    QTest::addColumn<QString>("mimeType");
    QTest::addColumn<bool>("accepts");
    const QByteArray viewer = "[Desktop Entry]\nName=Viewer\nMimeType=image/png;image/jpeg;\n";
    QTest::newRow("listed") << viewer << "image/jpeg" << true;
    QTest::newRow("not listed") << viewer << "video/quicktime" << false;
    // Covers three things at once: the subtype wildcard, blanks around '=' and a list without a
    // closing semicolon.
    QTest::newRow("wildcard") << QByteArray("[Desktop Entry]\nMimeType = image/*\n") << "image/jpeg" << true;
    // The entry names an alias while the query uses the canonical name, so comparing the two
    // strings alone would fail.
    QTest::newRow("by alias") << QByteArray("[Desktop Entry]\nMimeType=image/x-bmp;\n") << "image/bmp" << true;
    QTest::newRow("by ancestor") << QByteArray("[Desktop Entry]\nMimeType=text/plain;\n") << "text/x-csrc" << true;
    // Any file counts as application/octet-stream, so accepting it as an ancestor would make this
    // entry claim JPEG and everything else.
    QTest::newRow("generic data is not enough")
        << QByteArray("[Desktop Entry]\nMimeType=application/octet-stream;\n") << "image/jpeg" << false;
    QTest::newRow("other group only")
        << QByteArray("[Desktop Entry]\nName=X\n[Desktop Action new]\nMimeType=image/jpeg;\n") << "image/jpeg" << false;
    QTest::newRow("lookalike key") << QByteArray("[Desktop Entry]\nMimeTypes=image/jpeg;\n") << "image/jpeg" << false;
}

void DesktopEntryTest::acceptsListedTypes()
{
    QFETCH(QByteArray, entry);
    QFETCH(QString, mimeType);
    QFETCH(bool, accepts);
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("viewer.desktop")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(entry);
    // Closing flushes the buffered bytes; the entry is read back through its path, not through
    // this object.
    file.close();
    QCOMPARE(DesktopEntry::acceptsMimeType(file.fileName(), mimeType), accepts);
    // A file that can't be opened accepts nothing, whichever type the row asks about.
    QVERIFY(!DesktopEntry::acceptsMimeType(folder.filePath(QStringLiteral("missing.desktop")), mimeType));
}

void DesktopEntryTest::execLineBecomesAnArgumentList_data()
{
    QTest::addColumn<QByteArray>("exec");
    QTest::addColumn<QStringList>("command");
    const QString file = QStringLiteral("/pictures/beach one.jpg");
    QTest::newRow("path") << QByteArray("viewer --new %f") << QStringList{"viewer", "--new", file};
    // %U yields a percent-encoded URL, so the blank in the name becomes %20; %f keeps the plain
    // path as one argument.
    QTest::newRow("URL") << QByteArray("viewer %U") << QStringList{"viewer", "file:///pictures/beach%20one.jpg"};
    // Shell characters are plain text: nothing runs through a shell.
    QTest::newRow("quoted with spaces and shell characters")
        << QByteArray("\"/opt/my viewer/run\" \"a;b \\\"c\\\"\" %f") << QStringList{"/opt/my viewer/run", "a;b \"c\"", file};
    // %i expands to two arguments, --icon and the Icon value. %c gives the Name, %k the path of
    // the entry itself, and %d disappears without leaving an empty argument.
    QTest::newRow("name and entry codes, deprecated ones dropped, %% kept")
        << QByteArray("viewer %i %c %k %d --zoom=100%% %f")
        << QStringList{"viewer", "--icon", "viewer-icon", "Viewer", "ENTRY", "--zoom=100%", file};
    // A shell script never gets the file name inside its text.
    QTest::newRow("code inside an argument stays out of it")
        << QByteArray("sh -c \"show %f\"") << QStringList{"sh", "-c", "show ", file};
    // The program must be fixed by the entry; otherwise the picture itself would be started as a
    // command.
    QTest::newRow("program from a field code: unusable") << QByteArray("%f --view") << QStringList();
    QTest::newRow("quote left open: unusable") << QByteArray("viewer \"--new %f") << QStringList();
    QTest::newRow("no file code: the file goes last") << QByteArray("viewer -x") << QStringList{"viewer", "-x", file};
    QTest::newRow("no Exec line") << QByteArray() << QStringList();
}

void DesktopEntryTest::execLineBecomesAnArgumentList()
{
    QFETCH(QByteArray, exec);
    QFETCH(QStringList, command);
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("viewer.desktop")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nName=Viewer\nIcon=viewer-icon\n");
    if (!exec.isEmpty())
        file.write("Exec=" + exec + "\n");
    // This second Exec is present in all rows. The row without an Exec line of its own gets an
    // empty list only if reading stays within the main group.
    file.write("[Desktop Action other]\nExec=other %f\n");
    file.close();
    // The temporary path is known only now, so the row holds ENTRY as a placeholder for what %k
    // produces.
    command.replaceInStrings(QStringLiteral("ENTRY"), file.fileName());
    QCOMPARE(DesktopEntry::commandForFile(file.fileName(), QStringLiteral("/pictures/beach one.jpg")), command);
}
