/*
 * Checks the printing of a browser from layout to finished PDF. Settings travel as a shared map:
 * the view gets it directly, while a print operation starts from the stored preference and keeps
 * changes only if the panel was accepted. The view derives its cells, rows and page count from the
 * room set by setImageableSize, so that call comes before any question about pages. A panel runner
 * stands in for the print dialog; it can change the printer or the accessory's controls, and its
 * answer decides whether printing goes ahead.
 */
#include "tests/Tessellaray/BrowserTools/TLBrowserPrintViewTest.h"

#include "Platform/Preferences/UserDefaults.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/BrowserTools/TLBrowserPrintAccessoryViewController.h"
#include "Tessellaray/Source/BrowserTools/TLBrowserPrintOperation.h"
#include "Tessellaray/Source/BrowserTools/TLBrowserPrintView.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "tests/Tessellaray/Browser/BrowserWithItems.h"

#include <QFile>
#include <QPageLayout>
#include <QPainter>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>

using platform::Rect;
using tl::test::browserWithItems;

namespace {

// The header and footer flags reserve the bands on the page, while texts decides whether anything
// is written in them. The two are set apart so that tests can combine them freely.
TLBrowserPrintSettings printSettings(int mode, int size, bool header, bool footer, bool texts)
{
    return std::make_shared<QVariantMap>(QVariantMap{{TLBrowserPrintView::displayModeKey, mode},
                                                     {TLBrowserPrintView::thumbnailSizeKey, size},
                                                     {TLBrowserPrintView::printHeaderKey, header},
                                                     {TLBrowserPrintView::printFooterKey, footer},
                                                     {TLBrowserPrintView::printHeadersAndFootersKey, texts}});
}

// The number of pages of a PDF file Qt wrote.
int pdfPageCount(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    // Counts page objects in the raw file. The \b keeps out /Pages, the node above them, and
    // Latin-1 turns each byte into one character, so binary parts do no harm.
    return int(QString::fromLatin1(file.readAll()).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
}

} // namespace

void TLBrowserPrintViewTest::initTestCase()
{
    TLError::registerTexts();
    registerBrowserDocumentClass();
    platform::UserDefaults::standard().registerDefaults(TLApplication::loadFactoryDefaults());
}

// Closes the documents, drops the panel runner and restores the print settings after each test,
// since all three are shared by the whole process.
void TLBrowserPrintViewTest::cleanup()
{
    for (platform::Document *document : TLDocumentController::sharedDocumentController()->documents())
        document->close();
    TLPrintOperation::setPanelRunner({});
    TLPreferences::restoreDefaultValueForKey(BrowserPrintSettings);
}

// An invalid cell size, a perPage of -1 and a bodyLeft of -1 mean that no exact value is expected,
// and pageGeometry then checks a bound or nothing. In the first row, 576 / 128 gives 4 columns and
// 756 / 128 gives 5 rows, so 45 items fill two pages of 20 and 5 cells of a third.
void TLBrowserPrintViewTest::pageGeometry_data()
{
    QTest::addColumn<int>("items");
    QTest::addColumn<int>("mode");
    QTest::addColumn<int>("size");
    QTest::addColumn<QSizeF>("area");
    QTest::addColumn<bool>("bands");
    QTest::addColumn<QSizeF>("cell");
    QTest::addColumn<int>("perPage");
    QTest::addColumn<int>("pages");
    QTest::addColumn<double>("bodyLeft");
    // 128-point cells: 4 columns and 5 rows; the 512-point grid starts 32 points in.
    QTest::newRow("letter, 100") << 45 << 1 << 100 << QSizeF(576, 756) << false << QSizeF(128, 128) << 20 << 3 << 32.0;
    // A size of 700 would need a cell of 728 each way; the width is cut to the 576 of the page,
    // the height still fits into 756. One cell a page gives 3 pages, with no space left at the
    // sides.
    QTest::newRow("wider than the page") << 3 << 1 << 700 << QSizeF(576, 756) << false << QSizeF(576, 728) << 1 << 3
                                         << 0.0;
    // Mode 3 makes a cell as wide as the page, so a page holds only its 5 rows and the sixth item
    // needs a second one.
    QTest::newRow("one cell a row") << 6 << 3 << 100 << QSizeF(576, 756) << false << QSizeF(576, 128) << 5 << 2 << 0.0;
    // The layout is still worked out without items: a page could hold 20, but there are none to
    // print.
    QTest::newRow("no items, no page") << 0 << 1 << 100 << QSizeF(576, 756) << false << QSizeF(128, 128) << 20 << 0
                                       << 32.0;
    // Bands leave less room than a cell needs: the cell shrinks to the room, one a page.
    QTest::newRow("cell taller than the room") << 2 << 1 << 100 << QSizeF(576, 100) << true << QSizeF() << -1 << 1
                                               << -1.0;
}

void TLBrowserPrintViewTest::pageGeometry()
{
    QFETCH(int, items);
    QFETCH(int, mode);
    QFETCH(int, size);
    QFETCH(QSizeF, area);
    QFETCH(bool, bands);
    QFETCH(QSizeF, cell);
    QFETCH(int, perPage);
    QFETCH(int, pages);
    QFETCH(double, bodyLeft);
    TLBrowserController *controller = browserWithItems(items);
    TLBrowserPrintView view(controller->browserDocument(), controller->arrangedItems(),
                            printSettings(mode, size, bands, bands, false));
    // Has to come before the questions below, as cells and pages are computed from this area.
    view.setImageableSize({area.width(), area.height()});
    const platform::Size cellSize = view.cellSize();
    // With bands, a cell may be no taller than the area less the header and footer lines; 0.001
    // allows for rounding.
    if (cell.isValid())
        QCOMPARE(QSizeF(cellSize.width, cellSize.height), cell);
    else
        QVERIFY(cellSize.height <= area.height() - TLBrowserPrintView::fonts().height1 -
                                       TLBrowserPrintView::fonts().height2 + 0.001);
    if (perPage >= 0)
        QCOMPARE(view.cellCountPerPage(), perPage);
    else
        QVERIFY(view.cellCountPerPage() >= 1);
    QCOMPARE(view.pageCount(), pages);
    qint32 location = 0;
    // Starts at -1, so that even for zero pages the comparison proves that knowsPageRange wrote
    // the length.
    qint32 length = -1;
    QVERIFY(view.knowsPageRange(&location, &length));
    QCOMPARE(location, 1);
    QCOMPARE(length, pages);
    // Pages lie one below the other in a single tall view, so page n starts at (n - 1) times the
    // page height, 756 for page 2 on letter paper. This holds even when there are fewer than two
    // pages.
    const Rect second = view.rectForPage(2);
    QCOMPARE(second, Rect(0, area.height(), area.width(), area.height()));
    QCOMPARE(view.pageForRect(second), 2);
    if (bodyLeft >= 0)
        QCOMPARE(view.bodyRectForRect(view.rectForPage(1)).minX(), bodyLeft);
}

void TLBrowserPrintViewTest::headerAndFooterTexts()
{
    TLBrowserController *controller = browserWithItems(3);
    // Draws page 1 on white at one pixel a point, so that band heights in points can be used as
    // pixel rows.
    const auto drawnPage = [controller](bool texts, bool bands) {
        TLBrowserPrintView view(controller->browserDocument(), controller->arrangedItems(),
                                printSettings(1, 100, bands, bands, texts));
        view.setImageableSize({576, 756});
        QImage page(576, 756, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        view.drawRect(painter, view.rectForPage(1));
        return page;
    };
    // Dark pixels in the header band (the top 12 points) and the footer band (the bottom 9).
    const auto darkIn = [](const QImage &page, int top, int bottom) {
        // The row at bottom is not included, so 0 and 12 cover rows 0 to 11.
        for (int y = top; y < bottom; ++y)
            for (int x = 0; x < page.width(); ++x)
                if (page.pixelColor(x, y).lightness() < 128)
                    return true;
        return false;
    };
    const QImage withTexts = drawnPage(true, true);
    QVERIFY(darkIn(withTexts, 0, 12));
    QVERIFY(darkIn(withTexts, 756 - 9, 756));
    // Bands kept but no texts: they stay empty; texts without bands have no room.
    QVERIFY(!darkIn(drawnPage(false, true), 0, 12));
    // Without bands the cells move up and may draw dark pixels of their own further down, so only
    // the top two rows are looked at.
    QVERIFY(!darkIn(drawnPage(true, false), 0, 2));
}

void TLBrowserPrintViewTest::printsEveryPageToPDF()
{
    QTemporaryDir folder;
    TLBrowserController *controller = browserWithItems(45);
    // Stored before the operation is made, as no settings are passed to it directly.
    TLPreferences::setObject(*printSettings(1, 100, true, true, true), BrowserPrintSettings);
    const QString output = folder.filePath(QStringLiteral("browser.pdf"));
    TLPrintOperation::setPanelRunner([](TLPrintOperation *operation) {
        // Letter is 612 by 792 points; margins of 18 on each side leave 576 by 756, the same area
        // as in the geometry test.
        operation->printer()->setPageLayout(QPageLayout(QPageSize(QPageSize::Letter), QPageLayout::Portrait,
                                                        QMarginsF(18, 18, 18, 18), QPageLayout::Point));
        return true;
    });
    TLBrowserPrintOperation operation(controller->browserDocument(),
                                      {{TLPrintOperation::outputFileNameKey, output}});
    QVERIFY(operation.run());
    // 576 by 756 points of room less the bands: 4 columns of 128, 5 rows.
    QCOMPARE(operation.view()->cellCountPerPage(), 20);
    // The 5 rows take 640 of the 756 points and the bands fit into the 116 left, so a page still
    // holds 20 and 45 items need 3 pages.
    QCOMPARE(pdfPageCount(output), 3);
}

void TLBrowserPrintViewTest::settingsKeptOnlyWhenPrinted()
{
    QTemporaryDir folder;
    TLBrowserController *controller = browserWithItems(2);
    TLPreferences::setObject(*printSettings(1, 100, false, false, false), BrowserPrintSettings);
    // Each call makes a new operation, whose panel sets the thumbnail size and is then accepted or
    // refused.
    const auto printWithSize = [&](int size, bool answer) {
        TLPrintOperation::setPanelRunner([size, answer](TLPrintOperation *operation) {
            // The cast is valid because the only operation run while this runner is set is the one
            // made below.
            auto *browser = static_cast<TLBrowserPrintOperation *>(operation);
            // The spin box has the settings key as its object name.
            browser->accessoryController()->findChild<QSpinBox *>(TLBrowserPrintView::thumbnailSizeKey)->setValue(size);
            return answer;
        });
        TLBrowserPrintOperation operation(controller->browserDocument(),
                                          {{TLPrintOperation::outputFileNameKey, folder.filePath("p.pdf")}});
        return operation.run();
    };
    // A refused panel makes run() return false, and the 200 typed into it must not replace the
    // stored 100.
    QVERIFY(!printWithSize(200, false));
    QCOMPARE(TLPreferences::objectForKey(BrowserPrintSettings).toMap().value(TLBrowserPrintView::thumbnailSizeKey).toInt(),
             100);
    QVERIFY(printWithSize(150, true));
    QCOMPARE(TLPreferences::objectForKey(BrowserPrintSettings).toMap().value(TLBrowserPrintView::thumbnailSizeKey).toInt(),
             150);
}

void TLBrowserPrintViewTest::summaryItems()
{
    TLBrowserPrintAccessoryViewController accessory;
    // The bands are off but the texts are on: the Yes in the summary comes from the texts setting
    // alone.
    accessory.setSettings(printSettings(2, 120, false, false, true));
    const QList<QVariantMap> items = accessory.localizedSummaryItems();
    QStringList texts;
    for (const QVariantMap &item : items)
        texts << item.value(TLBrowserPrintAccessoryViewController::summaryItemNameKey).toString() + QLatin1Char('=') +
                     item.value(TLBrowserPrintAccessoryViewController::summaryItemDescriptionKey).toString();
    // Comparing the whole list also fixes the order of the entries and rules out further ones.
    QCOMPARE(texts, QStringList({QStringLiteral("Print=Item details"), QStringLiteral("Thumbnail size=120"),
                                 QStringLiteral("Print headers and footers=Yes")}));
}
