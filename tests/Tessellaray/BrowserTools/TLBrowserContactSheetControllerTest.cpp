/*
 * Runs contact sheets over browser documents and judges them by their page counts, previews,
 * stored preferences and exported images. runSheet stores the settings, opens the sheet, waits for
 * a preview and returns a QPointer, which turns null when the sheet has been deleted. Runners set
 * by the tests answer the save and replace panels in place of a user. cleanup takes the runners
 * away, closes the documents and restores the two preferences, so one test leaves nothing behind
 * for the next.
 */
#include "tests/Tessellaray/BrowserTools/TLBrowserContactSheetControllerTest.h"

#include "Platform/Documents/SavePanel.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Shared/TLBookmark.h"
#include "Tessellaray/Source/BrowserTools/TLBrowserContactSheetController.h"
#include "Tessellaray/Source/BrowserTools/TLReplaceFilesPanelController.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "tests/Tessellaray/Browser/BrowserWithItems.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QSignalSpy>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using tl::test::browserWithItems;

namespace {

// Two by two thumbnails make 4 items a page, so a few items are enough for several pages. Later
// tests compare the pixel size of these pages.
QVariantMap sheetSettings(const QString &type)
{
    return {{QStringLiteral("thumbnailCountAcross"), 2},
            {QStringLiteral("thumbnailCountDown"), 2},
            {QStringLiteral("thumbnailSize"), 64},
            {QStringLiteral("showBrowserInfo"), false},
            {QStringLiteral("backgroundColor"), QStringLiteral("{1, 1, 1, 1}")},
            {QStringLiteral("textColor"), QStringLiteral("{0, 0, 0, 1}")},
            {QStringLiteral("exportFileType"), type},
            {QStringLiteral("exportQuality"), 0.8}};
}

// A sheet over a browser of `items` items, shown, with its first preview rendered.
QPointer<TLBrowserContactSheetController> runSheet(int items, const QString &type = QStringLiteral("public.png"))
{
    TLPreferences::setObject(sheetSettings(type), BrowserContactSheetSettings);
    QPointer<TLBrowserContactSheetController> sheet = TLBrowserContactSheetController::browserContactSheetController();
    // The spy is connected before the sheet runs, so no preview signal is missed.
    QSignalSpy rendered(sheet.data(), &TLBrowserContactSheetController::previewUpdated);
    sheet->runForBrowserController(browserWithItems(items));
    // Returns as soon as a preview is signalled, at the latest after 2 seconds.
    rendered.wait(2000);
    return sheet;
}

} // namespace

// Runs once before all tests; the factory defaults have to be registered before cleanup restores
// preferences to them.
void TLBrowserContactSheetControllerTest::initTestCase()
{
    TLError::registerTexts();
    registerBrowserDocumentClass();
    platform::UserDefaults::standard().registerDefaults(TLApplication::loadFactoryDefaults());
}

void TLBrowserContactSheetControllerTest::cleanup()
{
    // The runners capture local variables of a test by reference and must not be called once it
    // has returned, so they go first, before the documents close.
    platform::SavePanel::setTestRunner({});
    TLReplaceFilesPanelController::setPanelRunner({});
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents())
        document->close();
    TLPreferences::restoreDefaultValueForKey(BrowserContactSheetSettings);
    TLPreferences::restoreDefaultValueForKey(LastImageDirectory);
}

// The number of digits is that of the page total, not of the single page: with 12 pages, page 1
// becomes -01, so the files sort by name in page order.
void TLBrowserContactSheetControllerTest::pagePaths_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("last");
    QTest::newRow("one page: no number") << 1 << "/out/Sheet.jpg" << "/out/Sheet.jpg";
    QTest::newRow("9 pages: one digit") << 9 << "/out/Sheet-1.jpg" << "/out/Sheet-9.jpg";
    QTest::newRow("12 pages: two digits") << 12 << "/out/Sheet-01.jpg" << "/out/Sheet-12.jpg";
    QTest::newRow("100 pages: three digits") << 100 << "/out/Sheet-001.jpg" << "/out/Sheet-100.jpg";
}

void TLBrowserContactSheetControllerTest::pagePaths()
{
    QFETCH(int, pages);
    QFETCH(QString, first);
    QFETCH(QString, last);
    const QStringList paths =
        TLBrowserContactSheetController::pagePaths(QStringLiteral("/out/Sheet"), QStringLiteral("jpg"), pages);
    // Checked first, because first() and last() need a list that is not empty; a failed comparison
    // leaves the test here.
    QCOMPARE(paths.size(), pages);
    QCOMPARE(paths.first(), first);
    QCOMPARE(paths.last(), last);
}

void TLBrowserContactSheetControllerTest::openingFixesTheTypeAndQuality()
{
    // A stored TIFF type is replaced by JPEG on opening, while a stored PNG is kept, as the export
    // test relies on.
    QPointer<TLBrowserContactSheetController> sheet = runSheet(3, QStringLiteral("public.tiff"));
    QCOMPARE(sheet->options().value(QStringLiteral("exportFileType")).toString(), QStringLiteral("public.jpeg"));
    QVERIFY(sheet->canSetQuality());
    QVERIFY(sheet->findChild<QSlider *>(QStringLiteral("exportQuality"))->isEnabled());
    // PNG has no lossy quality, so the slider must follow the change of type while the sheet is
    // open.
    sheet->setOption(QStringLiteral("exportFileType"), QStringLiteral("public.png"));
    QVERIFY(!sheet->canSetQuality());
    QVERIFY(!sheet->findChild<QSlider *>(QStringLiteral("exportQuality"))->isEnabled());
    // One page: both page buttons are off.
    QCOMPARE(sheet->pageCount(), 1);
    QVERIFY(!sheet->findChild<QToolButton *>(QStringLiteral("previousPage"))->isEnabled());
    QVERIFY(!sheet->findChild<QToolButton *>(QStringLiteral("nextPage"))->isEnabled());
    sheet->cancel();
}

void TLBrowserContactSheetControllerTest::burstOfChangesRendersOnce()
{
    QPointer<TLBrowserContactSheetController> sheet = runSheet(3, QStringLiteral("public.jpeg"));
    // Encoded at the stored quality of 0.8; this is the measure for the smaller file below.
    const quint64 before = sheet->currentPageFileSize();
    QVERIFY(before > 0);
    QSignalSpy rendered(sheet.data(), &TLBrowserContactSheetController::previewUpdated);
    // Control does not return to the event loop between these eleven changes, so no timer can fire
    // in between, and 0.10 is the value left to render.
    for (int quality = 0; quality <= 10; ++quality)
        sheet->setOption(QStringLiteral("exportQuality"), quality / 100.0);
    QVERIFY(rendered.wait(2000));
    // Waits three more delay times, so that a second, late rendering would show up in the count.
    QTest::qWait(3 * TLBrowserContactSheetController::previewDelayMilliseconds);
    QCOMPARE(rendered.count(), 1);
    // The size shown is that of the encoded page, so a lower quality gives a smaller file.
    QVERIFY(sheet->currentPageFileSize() < before);
    QVERIFY(sheet->sizeAndDimensionsString().endsWith(QStringLiteral("\r160 x 160 pixels")));
    sheet->cancel();
}

void TLBrowserContactSheetControllerTest::pagesVanishAndNavigation()
{
    // 20 items on pages of 4: 5 pages.
    QPointer<TLBrowserContactSheetController> sheet = runSheet(20);
    QCOMPARE(sheet->pageCount(), 5);
    // setPreviewPage takes a step, while setCurrentPage takes an index from 0. Three steps from
    // page 0 reach index 3, shown to the user as 4 of 5.
    sheet->setPreviewPage(1);
    sheet->setPreviewPage(1);
    sheet->setPreviewPage(1);
    QCOMPARE(sheet->currentPage(), 3);
    QCOMPARE(sheet->pageCountString(), QStringLiteral("4 of 5"));
    // An index outside 0 to 4 is ignored, not moved to the nearest page: the result is 3 and not
    // 4.
    sheet->setCurrentPage(9);
    QCOMPARE(sheet->currentPage(), 3);
    // Five columns leave two pages: the preview moves to the last of them.
    sheet->setOption(QStringLiteral("thumbnailCountAcross"), 5);
    // 5 columns by 2 rows hold 10 items, so 20 items need 2 pages and index 3 no longer exists.
    QCOMPARE(sheet->pageCount(), 2);
    QCOMPARE(sheet->currentPage(), 1);
    // The first step goes from page 1 to 0; the second has no page to go to and changes nothing.
    sheet->setPreviewPage(-1);
    sheet->setPreviewPage(-1);
    QCOMPARE(sheet->currentPage(), 0);
    sheet->cancel();
}

void TLBrowserContactSheetControllerTest::exportAsksBeforeReplacing()
{
    QTemporaryDir folder;
    const QString base = folder.filePath(QStringLiteral("Sheet"));
    // Of the two pages to be exported only the second has a file in the way, so the question must
    // list that name alone.
    QFile existing(base + QStringLiteral("-2.png"));
    QVERIFY(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    // The chosen path has no extension; the page number and the extension are added to it, as in
    // Sheet-2.png.
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        panel.choose({base});
        panel.directory = folder.path();
        return int(platform::SavePanel::OK);
    });
    QStringList asked;
    // Read by reference when the panel runs, so one runner serves both rounds: 0 declines and 1
    // replaces.
    int answer = 0;
    TLReplaceFilesPanelController::setPanelRunner([&](TLReplaceFilesPanelController *panel) {
        for (const QVariantMap &row : panel->rows())
            asked.append(row.value(QStringLiteral("name")).toString());
        return answer;
    });

    // 6 items on pages of 4: two pages; the second exists. Declining writes nothing.
    QPointer<TLBrowserContactSheetController> sheet = runSheet(6);
    sheet->ok();
    QTRY_VERIFY(!sheet);
    QCOMPARE(asked, QStringList({QStringLiteral("Sheet-2.png")}));
    // Page 1 had nothing in its way and is still not written, which shows that the question comes
    // before the first file.
    QVERIFY(!QFile::exists(base + QStringLiteral("-1.png")));
    QVERIFY(existing.open(QIODevice::ReadOnly));
    QCOMPARE(existing.readAll(), QByteArray("old"));
    existing.close();

    answer = 1;
    sheet = runSheet(6);
    sheet->ok();
    QTRY_VERIFY(!sheet);
    QCOMPARE(QImage(base + QStringLiteral("-1.png")).size(), QSize(160, 160));
    // The second page holds the last 2 of 6 items, one row instead of two: its height drops by 72
    // to 88, while its width stays that of two columns.
    QCOMPARE(QImage(base + QStringLiteral("-2.png")).size(), QSize(160, 88));
}

void TLBrowserContactSheetControllerTest::cancelledSaveKeepsOptionsAndFolder()
{
    QTemporaryDir folder;
    platform::SavePanel::setTestRunner([&](platform::SavePanel &panel) {
        // The folder is set although the answer is Cancel, to show that it is remembered even
        // then.
        panel.directory = folder.path();
        return int(platform::SavePanel::Cancel);
    });
    // Cancelling the sheet stores nothing.
    QPointer<TLBrowserContactSheetController> sheet = runSheet(3);
    sheet->setOption(QStringLiteral("thumbnailCountAcross"), 3);
    sheet->cancel();
    QTRY_VERIFY(!sheet);
    QCOMPARE(TLPreferences::objectForKey(BrowserContactSheetSettings).toMap().value(QStringLiteral("thumbnailCountAcross")),
             QVariant(2));
    // OK and then Cancel in the save panel keeps the options and the folder.
    sheet = runSheet(3);
    // runSheet has just stored 2 again, so a stored 3 can only come from confirming this sheet.
    sheet->setOption(QStringLiteral("thumbnailCountAcross"), 3);
    sheet->ok();
    QTRY_VERIFY(!sheet);
    QCOMPARE(TLPreferences::objectForKey(BrowserContactSheetSettings).toMap().value(QStringLiteral("thumbnailCountAcross")),
             QVariant(3));
    const QUrl stored =
        TLBookmark::resolvedBookmarkWithUI(TLPreferences::objectForKey(LastImageDirectory).toByteArray(), false);
    // Both sides are made canonical, since the temporary folder may be reached through a symbolic
    // link.
    QCOMPARE(QDir(stored.toLocalFile()).canonicalPath(), QDir(folder.path()).canonicalPath());
}
