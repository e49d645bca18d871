/*
 * Checks snapshots, which are browser documents made from the open windows of saved files: which
 * windows count, in what order, and what name and thumbnail the result gets. Catalogs are saved to
 * a temporary folder and opened through the shared document controller, and the front-to-back
 * order is set by telling the application which window became key. cleanup closes the open
 * documents after each test, because a window left over would count in the next snapshot.
 */
#include "tests/Tessellaray/BrowserTools/TLSnapshotTest.h"

#include "Platform/Application/Application.h"
#include "Platform/Documents/Document.h"
#include "Platform/Documents/UndoManager.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/BrowserTools/TLBrowserToolsServices.h"
#include "Tessellaray/Source/BrowserTools/TLSnapshot.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QImage>
#include <QLocale>
#include <QScopeGuard>
#include <QTest>

namespace {

// A saved browser of one file, opened in its window.
platform::Window *openSavedBrowser(const QString &path)
{
    {
        // This document lives only in the inner block. It is gone before the controller opens the
        // file, so the window belongs to a document read back from disk.
        TLBrowserDocument saved;
        saved.insertFileItems({{{QStringLiteral("path"), QStringLiteral("/p/a.jpg")}}}, 0);
        platform::Error error;
        if (!saved.saveToURL(QUrl::fromLocalFile(path), TLBrowserDocument::writableTypes().first(),
                             platform::Document::SaveAsOperation, &error))
            return nullptr;
    }
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    documents->openFiles({path});
    // The opened document is found by its path. A null result tells the caller that saving failed
    // or that no open document has this path.
    for (platform::Document *document : documents->documents()) {
        if (document->filePath() == path)
            return document->windowControllers().value(0)->window();
    }
    return nullptr;
}

} // namespace

void TLSnapshotTest::initTestCase()
{
    TLApplication::initializeClass();
    registerBrowserDocumentClass();
}

void TLSnapshotTest::cleanup()
{
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents())
        document->close();
}

void TLSnapshotTest::threeWindowsBecomeABrowserInFrontToBackOrder()
{
    TLBrowserToolsServices tools;

    QList<platform::Window *> windows;
    for (const char *name : {"One.brsr", "Two.brsr", "Three.brsr"}) {
        windows.append(openSavedBrowser(m_dir.filePath(QString::fromLatin1(name))));
        QVERIFY(windows.last());
        windows.last()->show();
    }
    // An untitled document window has no file and stays out.
    auto *untitled = TLBrowserDocument::browserDocumentWithFiles({QStringLiteral("/p/b.jpg")}, QString(), true);
    QVERIFY(untitled);
    // Two, then Three, then One in front.
    platform::Application *app = platform::Application::shared();
    // The window named last ends up in front, so the calls run from back to front: One, Three, Two
    // gives the order Two, Three, One.
    for (platform::Window *window : {windows.at(0), windows.at(2), windows.at(1)})
        app->windowDidBecomeKey(window);
    QCOMPARE(TLSnapshot::windowsToSnapshot(), (QList<platform::Window *>{windows.at(1), windows.at(2), windows.at(0)}));
    QVERIFY(tools.canTakeSnapshot());

    // One second of slack keeps the comparison true even if the snapshot's date carries no
    // milliseconds.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    TLBrowserDocument *snapshot = TLSnapshot::takeSnapshot();
    QVERIFY(snapshot);
    auto *controller = qobject_cast<TLBrowserController *>(snapshot->windowControllers().value(0));
    QStringList names;
    for (const TLBrowserItemPtr &item : controller->arrangedItems())
        names.append(item->name());
    // Named by the bookmarks of the opened catalogs, as the file manager names them.
    QCOMPARE(names, (QStringList{"Two", "Three", "One"}));
    // A snapshot starts as an unsaved document: it has no path and counts as edited, yet there is
    // nothing to undo, so Undo cannot take its items away.
    QVERIFY(snapshot->filePath().isEmpty());
    QVERIFY(snapshot->isDocumentEdited());
    QVERIFY(!snapshot->undoManager() || !snapshot->undoManager()->canUndo());
    QVERIFY(snapshot->suggestedName().endsWith(QStringLiteral(" (3 Items)")));
    QVERIFY(snapshot->snapshotDate() >= before && snapshot->snapshotDate() <= QDateTime::currentDateTime());
    QVERIFY(controller->window()->isVisible());
    // The windows' picture, at most 512 on a side.
    const QImage thumbnail = QImage::fromData(snapshot->thumbnail()->sourceData());
    QVERIFY(!thumbnail.isNull());
    QVERIFY(thumbnail.width() <= 512 && thumbnail.height() <= 512);
    // One side has to reach 512 exactly; a picture with both sides below the limit fails here.
    QVERIFY(thumbnail.width() == 512 || thumbnail.height() == 512);
}

void TLSnapshotTest::nameOfTheSnapshot()
{
    const QDateTime date(QDate(2024, 3, 9), QTime(14, 5));
    const QString when = QLocale().toString(date, QLocale::ShortFormat);
    const QString name = TLSnapshot::suggestedName(date, 1);
    QVERIFY(!name.contains(QLatin1Char('/')) && !name.contains(QLatin1Char(':')));
    // Slashes become hyphens and colons become full stops, so a short date such as 3/9/24 14:05
    // gives "3-9-24 14.05 (1 Item)". The expected text starts from the same locale's format, so
    // the check does not depend on the machine's language.
    QCOMPARE(name, QString(when).replace('/', '-').replace(':', '.') + QStringLiteral(" (1 Item)"));
    QVERIFY(TLSnapshot::suggestedName(date, 2).endsWith(QStringLiteral(" (2 Items)")));
}

void TLSnapshotTest::thumbnailFitsIn512()
{
    struct Case
    {
        QSize picture, expected;
    };
    // The scale is the smaller of 512/width and 512/height. 100 x 50 grows by 5.12 to 512 x 256,
    // 3000 x 4000 shrinks by 0.128 to 384 x 512, and 512 x 512 keeps its size.
    for (const Case &c : {Case{{100, 50}, {512, 256}}, Case{{3000, 4000}, {384, 512}}, Case{{512, 512}, {512, 512}}}) {
        QImage picture(c.picture, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        const QImage thumbnail = QImage::fromData(TLSnapshot::thumbnailData(picture, 0.7f));
        QCOMPARE(thumbnail.size(), c.expected);
    }
    // A null picture gives empty data and not an encoded empty image.
    QVERIFY(TLSnapshot::thumbnailData(QImage(), 0.7f).isEmpty());
}

void TLSnapshotTest::nothingToSnapshot()
{
    TLBrowserToolsServices tools;
    // This is the only window the test opens, and without a file it does not make a snapshot
    // possible.
    auto *untitled = TLBrowserDocument::browserDocumentWithFiles({QStringLiteral("/p/b.jpg")}, QString(), true);
    QVERIFY(untitled);
    QVERIFY(!tools.canTakeSnapshot());
    // Comparing the count before and after shows that a refused snapshot leaves no half-made
    // document open.
    const qsizetype count = TLDocumentController::sharedDocumentController()->documentCount();
    QVERIFY(!TLSnapshot::takeSnapshot());
    QCOMPARE(TLDocumentController::sharedDocumentController()->documentCount(), count);
}
