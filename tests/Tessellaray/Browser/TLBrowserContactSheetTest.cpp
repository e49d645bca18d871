/*
 * Checks contact sheet paging, page geometry, drawing, encoding and export against a browser
 * document held in memory. A Browser fixture fills the document with items of one red picture, and
 * its sheet pulls those items through a callback. The calls for page count, indexes, size and
 * picture take the same option map, so a test has to pass them matching options. The colours are
 * chosen so that a single pixel tells background (blue), header text (white) and picture (red)
 * apart.
 */
#include "tests/Tessellaray/Browser/TLBrowserContactSheetTest.h"

#include "Platform/Collections/IndexSet.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Tessellaray/Source/Browser/TLBrowserContactSheet.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLLogPanelController.h"
#include "Tessellaray/Source/Core/TLPageFonts.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A browser in memory of `count` items with red thumbnails, and its contact sheet.
struct Browser
{
    // The sheet member already exists when this body runs, but it reads the document through its
    // callback, so items inserted here still reach it. The picture is encoded once; each item gets
    // its own TLThumbnail of those bytes.
    explicit Browser(int count)
    {
        QList<QVariantMap> records;
        for (int i = 0; i < count; ++i)
            records.append({{QStringLiteral("path"), QStringLiteral("/pictures/%1.jpg").arg(i, 5, 10, QLatin1Char('0'))}});
        document.insertFileItems(records, 0);
        QImage red(64, 64, QImage::Format_RGB32);
        red.fill(Qt::red);
        QByteArray picture;
        QBuffer buffer(&picture);
        buffer.open(QIODevice::WriteOnly);
        red.save(&buffer, "PNG");
        for (const TLBrowserItemPtr &item : document.itemsSortedByIndex())
            item->setThumbnail(std::make_shared<TLThumbnail>(picture));
    }
    TLBrowserContactSheet *operator->() { return &sheet; }

    TLBrowserDocument document;
    // The first callback captures this, so a Browser must not be copied: the copy's sheet would go
    // on reading the old document. The document is declared above the sheet so that it outlives
    // it.
    TLBrowserContactSheet sheet{[this] { return document.itemsSortedByIndex(); },
                                [] { return QStringLiteral("Trip"); }};
};

// Tests vary the grid and the header. Item names and shadows are off so that nothing but
// background, pictures and header text reaches the pixels that are probed.
QVariantMap options(int across, int down, bool header)
{
    return {{QStringLiteral("thumbnailCountAcross"), across},
            {QStringLiteral("thumbnailCountDown"), down},
            {QStringLiteral("thumbnailSize"), 128},
            {QStringLiteral("showBrowserInfo"), header},
            {QStringLiteral("showItemNames"), false},
            {QStringLiteral("showDropShadows"), false},
            {QStringLiteral("backgroundColor"), QStringLiteral("{0, 0, 1, 1}")},
            {QStringLiteral("textColor"), QStringLiteral("{1, 1, 1, 1}")},
            {QStringLiteral("exportFileType"), QStringLiteral("public.png")}};
}

// Uses the number of items really on the page, because a short last page is smaller than a full
// one, and rounds the doubles to whole pixels.
QSize pageSize(Browser &sheet, int page, const QVariantMap &options)
{
    const platform::Size size = sheet->sizeWithItemCount(int(sheet->indexesForPage(page, options).count()), options);
    return QSize(int(std::lround(size.width)), int(std::lround(size.height)));
}

} // namespace

void TLBrowserContactSheetTest::initTestCase()
{
    TLError::registerTexts();
    platform::UserDefaults::standard().registerDefaults(TLApplication::loadFactoryDefaults());
}

void TLBrowserContactSheetTest::pagesAndSizes_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("pages");
    QTest::addColumn<int>("page");
    QTest::addColumn<int>("onPage");
    QTest::addColumn<QSize>("size");
    // Cells are 136 pixels; 8 of margin on every side.
    QTest::newRow("full page") << 30 << 3 << 1 << 12 << QSize(560, 424);
    // A page holds 4 * 3 = 12 items, so 30 items need 3 pages and page 2 gets 30 - 24 = 6. They
    // fill 4 columns and 2 rows: 4 * 136 + 16 = 560 wide, 2 * 136 + 16 = 288 high.
    QTest::newRow("last page of 6: two rows") << 30 << 3 << 2 << 6 << QSize(560, 288);
    QTest::newRow("exactly one page") << 12 << 1 << 0 << 12 << QSize(560, 424);
    // Two cells are the least width: 2 * 136 + 16 = 288, though one item would fit in 152. The
    // page past the last comes out at this size too.
    QTest::newRow("one item: two cells wide") << 1 << 1 << 0 << 1 << QSize(288, 152);
    QTest::newRow("three items: one short row") << 3 << 1 << 0 << 3 << QSize(424, 152);
    QTest::newRow("page past the last") << 12 << 1 << 5 << 0 << QSize(288, 152);
}

void TLBrowserContactSheetTest::pagesAndSizes()
{
    QFETCH(int, items);
    QFETCH(int, pages);
    QFETCH(int, page);
    QFETCH(int, onPage);
    QFETCH(QSize, size);
    Browser sheets(items);
    QVariantMap sheet = options(4, 3, false);
    QCOMPARE(sheets->pageCount(sheet), pages);
    const platform::IndexSet indexes = sheets->indexesForPage(page, sheet);
    QCOMPARE(int(indexes.count()), onPage);
    // An empty page has no first index to compare. Page 2 of 30 items starts at 2 * 12 = 24.
    if (onPage > 0)
        QCOMPARE(int(indexes.firstIndex()), page * 12);
    QCOMPARE(pageSize(sheets, page, sheet), size);
    // The header band makes every page taller by its line and 8 more, in whole pixels as
    // the page picture has them (the line's height has a fraction).
    sheet.insert(QStringLiteral("showBrowserInfo"), true);
    const double band = TLBrowserContactSheet::headerFonts().height1 + 8;
    const platform::Size withHeader = sheets->sizeWithItemCount(onPage, sheet);
    QCOMPARE(withHeader.height, std::round(size.height() + band));
    QCOMPARE(withHeader.width, double(size.width()));
}

void TLBrowserContactSheetTest::firstPageDrawsHeaderAndCells()
{
    Browser sheets(5);
    const QVariantMap sheet = options(4, 3, true);
    const QImage page = QImage::fromData(
        sheets->pageWithIndexes(sheets->indexesForPage(0, sheet), 1, 2, sheet));
    QCOMPARE(page.size(), pageSize(sheets, 0, sheet));
    const int band = int(std::ceil(TLBrowserContactSheet::headerFonts().height1)) + 8;
    // The margin in the background colour, the header's texts in the text colour.
    QCOMPARE(page.pixelColor(2, 2), QColor(Qt::blue));
    bool textDrawn = false;
    // The scan ends at y = band, above the pictures, because a red thumbnail would pass the same
    // test. The blue background has a red value of 0 and the white text 255, so 128 also accepts
    // glyph edges that are more than half covered.
    for (int y = 8; y < 8 + band - 8 && !textDrawn; ++y)
        for (int x = 8; x < page.width() - 8 && !textDrawn; ++x)
            textDrawn = page.pixelColor(x, y).red() > 128;
    QVERIFY(textDrawn);
    // The first row's pictures (100 pixels square in the middle of each 136-pixel cell) sit
    // under the band; the fifth item opens the second row.
    const int rowTop = 8 + band;
    for (int column = 0; column < 4; ++column)
        QCOMPARE(page.pixelColor(8 + column * 136 + 68, rowTop + 68), QColor(Qt::red));
    QCOMPARE(page.pixelColor(8 + 68, rowTop + 136 + 68), QColor(Qt::red));
    QCOMPARE(page.pixelColor(8 + 136 + 68, rowTop + 136 + 68), QColor(Qt::blue));
}

void TLBrowserContactSheetTest::drawingLeavesThumbnailsAsTheyWere()
{
    // A sheet of a large catalog must not keep every picture it decoded.
    Browser sheets(3);
    const QList<TLBrowserItemPtr> items = sheets.document.itemsSortedByIndex();
    // Drops the decoded images, then has the middle item decode again by asking for its image, so
    // that the sheet meets both states.
    for (const TLBrowserItemPtr &item : items)
        item->thumbnail()->setImage(nullptr);
    QVERIFY(items.at(1)->thumbnail()->image());
    const QVariantMap sheet = options(4, 3, false);
    const QImage page = QImage::fromData(
        sheets->pageWithIndexes(sheets->indexesForPage(0, sheet), 1, 1, sheet));
    // A red pixel proves that the first item was decoded for the drawing; finding it undecoded
    // afterwards means the sheet let its picture go again.
    QCOMPARE(page.pixelColor(8 + 68, 8 + 68), QColor(Qt::red));
    QVERIFY(!items.at(0)->thumbnail()->isDecoded());
    QVERIFY(items.at(1)->thumbnail()->isDecoded());
    QVERIFY(!items.at(2)->thumbnail()->isDecoded());
}

void TLBrowserContactSheetTest::encodesAsTheTypeSays()
{
    Browser sheets(2);
    QVariantMap sheet = options(4, 3, false);
    const platform::IndexSet indexes = sheets->indexesForPage(0, sheet);
    QVERIFY(sheets->pageWithIndexes(indexes, 1, 1, sheet).startsWith("\x89PNG"));
    sheet.insert(QStringLiteral("exportFileType"), QStringLiteral("public.jpeg"));
    sheet.insert(QStringLiteral("exportQuality"), 0.1);
    const QByteArray low = sheets->pageWithIndexes(indexes, 1, 1, sheet);
    QVERIFY(low.startsWith("\xFF\xD8"));
    sheet.insert(QStringLiteral("exportQuality"), 1.0);
    QVERIFY(sheets->pageWithIndexes(indexes, 1, 1, sheet).size() > low.size());
}

void TLBrowserContactSheetTest::writesPagesWithPathsAndStopsAtAFailure()
{
    QTemporaryDir folder;
    Browser sheets(25);
    QVariantMap sheet = options(4, 3, false);
    const QString first = folder.filePath(QStringLiteral("Sheet-1.png"));
    const QString third = folder.filePath(QStringLiteral("Sheet-3.png"));
    sheet.insert(QStringLiteral("path-0"), first);
    // The keys count pages from 0. Of the three pages for 25 items, page 1 has no path here and is
    // left out without failing the export. Page 2 holds one item, hence the size of 288 x 152
    // below.
    sheet.insert(QStringLiteral("path-2"), third);
    QVERIFY(sheets->writePages(sheet));
    QCOMPARE(QImage(first).size(), QSize(560, 424));
    QCOMPARE(QImage(third).size(), QSize(288, 152));
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files).size(), 2);

    // A page that cannot be written stops the export: the page before it is written, the one
    // after it is not, and the log says which page failed.
    const QString again = folder.filePath(QStringLiteral("Again-1.png"));
    const QString after = folder.filePath(QStringLiteral("Again-3.png"));
    sheet.insert(QStringLiteral("path-0"), again);
    // The folder in this path does not exist, so the write fails. The log counts pages from 1 and
    // calls this one Page 2.
    sheet.insert(QStringLiteral("path-1"), folder.filePath(QStringLiteral("missing/Again-2.png")));
    sheet.insert(QStringLiteral("path-2"), after);
    const int entries = TLLogPanelController::sharedInstance()->countOfEntries();
    QVERIFY(!sheets->writePages(sheet));
    QVERIFY(QFile::exists(again));
    QVERIFY(!QFile::exists(after));
    QCOMPARE(TLLogPanelController::sharedInstance()->countOfEntries(), entries + 1);
    QVERIFY(TLLogPanelController::sharedInstance()->entries().first().value(QStringLiteral("message")).toString().contains(
        QStringLiteral("Page 2")));
    TLLogPanelController::hide();
}
