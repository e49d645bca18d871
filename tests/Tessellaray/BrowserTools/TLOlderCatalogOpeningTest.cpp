/*
 * Writes catalogs in older formats to a temporary folder, opens them through the shared document
 * controller and expects each to become a browser document that counts as a legacy file. The rows
 * pair names with contents, so the kind of file has to be found from its bytes even where the
 * extension is missing or a different one.
 */
#include "tests/Tessellaray/BrowserTools/TLOlderCatalogOpeningTest.h"

#include "Platform/Documents/Document.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "tests/Tessellaray/Browser/Reader/OlderFileWriter.h"

#include <QFile>
#include <QScopeGuard>
#include <QTest>

void TLOlderCatalogOpeningTest::initTestCase()
{
    QVERIFY(m_dir.isValid());
    TLApplication::initializeClass();
    registerBrowserDocumentClass();
}

void TLOlderCatalogOpeningTest::cleanup()
{
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents())
        document->close();
}

void TLOlderCatalogOpeningTest::openedByContent_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray tagged =
        OlderFileWriter(false, "BRSR", 0x0200).raw(OlderFileWriter::payload(false).list("itm#", 0).bytes()).bytes();
    const QByteArray untaggedLittleEndian = OlderFileWriter(true, "sNAP", 2).bytes();
    // The tag sNAP written little-endian comes out reversed as PANs. This confirms the byte order
    // before the rows rely on it.
    QVERIFY(untaggedLittleEndian.startsWith("PANs"));
    // Older files usually had no extension at all.
    QTest::newRow("tagged, no extension") << QStringLiteral("Album") << tagged;
    QTest::newRow("untagged little-endian") << QStringLiteral("Album.sshw") << untaggedLittleEndian;
    QTest::newRow("untagged little-endian, no extension") << QStringLiteral("Album") << untaggedLittleEndian;
    QTest::newRow("untagged big-endian, another extension")
        << QStringLiteral("Album.old") << OlderFileWriter(false, "sNAP", 2).bytes();
}

void TLOlderCatalogOpeningTest::openedByContent()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // All rows share one folder and two of them the name Album, so the earlier row's bytes have to
    // go.
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
    // QFile buffers its writes; closing puts all the bytes on disk before the controller reads
    // them.
    file.close();

    platform::Error error;
    platform::Document *document =
        TLDocumentController::sharedDocumentController()->makeDocumentWithContentsOfURL(QUrl::fromLocalFile(path), &error);
    QVERIFY2(document, qPrintable(error.localizedDescription()));
    // The guard deletes the document on each way out, including the early return of a failing
    // check below.
    const auto release = qScopeGuard([document] { delete document; });
    auto *browser = qobject_cast<TLBrowserDocument *>(document);
    QVERIFY(browser);
    QVERIFY(browser->legacyFile());
    // Whatever extension there was is dropped, so Album, Album.sshw and Album.old all give this
    // name.
    QCOMPARE(browser->suggestedName(), QStringLiteral("Album [Converted]"));
}
