/*
 * Checks where the standard user and local folders point, and whether an application accepts
 * images or movies. The first test relies on XDG_DATA_HOME from the environment; the second writes
 * a small desktop entry for each row and asks TLURL about it by its file URL.
 */
#include "tests/Shared/TLURLTest.h"

#include "Shared/TLURL.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

void TLURLTest::standardFolders()
{
    // The test environment points XDG_DATA_HOME at its own folder.
    QCOMPARE(TLURL::fileURLForStandardUserDirectory(QStandardPaths::GenericDataLocation),
             QUrl::fromLocalFile(qEnvironmentVariable("XDG_DATA_HOME")));
    // The path differs between systems, so the test asks just for a local file other than the
    // user's folder.
    const QUrl local = TLURL::fileURLForStandardLocalDirectory(QStandardPaths::GenericDataLocation);
    QVERIFY(local.isLocalFile());
    QVERIFY(local != TLURL::fileURLForStandardUserDirectory(QStandardPaths::GenericDataLocation));
}

void TLURLTest::applicationsThatAcceptImagesOrMovies_data()
{
    QTest::addColumn<QByteArray>("mimeTypes");
    QTest::addColumn<bool>("images");
    QTest::addColumn<bool>("movies");
    QTest::newRow("image viewer") << QByteArray("image/jpeg;image/png;") << true << false;
    // A wildcard subtype counts as accepting images, without a concrete type being named.
    QTest::newRow("all images") << QByteArray("image/*;") << true << false;
    QTest::newRow("player") << QByteArray("video/mp4;video/quicktime;") << false << true;
    QTest::newRow("editor") << QByteArray("text/plain;") << false << false;
}

void TLURLTest::applicationsThatAcceptImagesOrMovies()
{
    QFETCH(QByteArray, mimeTypes);
    QFETCH(bool, images);
    QFETCH(bool, movies);
    QTemporaryDir folder;
    QFile file(folder.filePath(QStringLiteral("app.desktop")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("[Desktop Entry]\nType=Application\nName=App\nExec=app %F\nMimeType=" + mimeTypes + "\n");
    // Writes the buffered text to disk before TLURL reads the file by its path.
    file.close();
    const QUrl application = QUrl::fromLocalFile(file.fileName());
    QCOMPARE(TLURL::canAcceptImages(application), images);
    QCOMPARE(TLURL::canAcceptMovies(application), movies);
}
