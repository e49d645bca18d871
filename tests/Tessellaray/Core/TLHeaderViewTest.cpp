#include "tests/Tessellaray/Core/TLHeaderViewTest.h"

#include "Platform/Windows/Panel.h"
#include "Tessellaray/Source/Core/TLHeaderView.h"
#include "tests/Tessellaray/Core/WindowFixtures.h"

#include <QTest>

namespace {

TLHeaderView *addHeader(platform::Window *window)
{
    auto *header = new TLHeaderView;
    window->setCentralWidget(header);
    return header;
}

// The strip's colour and its bottom edge's, as drawn (8 bits a channel, as on screen).
std::pair<QRgb, QRgb> drawnColors(TLHeaderView *header)
{
    header->resize(100, 20);
    const QImage image = header->grab().toImage();
    return {image.pixel(50, 5), image.pixel(50, image.height() - 1)};
}

std::pair<QRgb, QRgb> expectedColors(bool active)
{
    return {TLHeaderView::backgroundColor(active).rgb(), TLHeaderView::edgeColor(active).rgb()};
}

} // namespace

void TLHeaderViewTest::cleanup()
{
    closeAllDocumentWindows();
}

void TLHeaderViewTest::activeInMainWindowOrKeyPanel()
{
    const DocumentWindow document = makeDocumentWindow(QStringLiteral("main"));
    TLHeaderView *documentHeader = addHeader(document.window);
    QVERIFY(document.window->isMainWindow());
    QVERIFY(documentHeader->isActive());
    QCOMPARE(drawnColors(documentHeader), expectedColors(true));

    // A key panel over another main window draws as active; the main window stays active too.
    platform::Panel panel;
    TLHeaderView *panelHeader = addHeader(&panel);
    panel.makeKeyAndOrderFront();
    QVERIFY(panel.isKeyWindow());
    QVERIFY(document.window->isMainWindow());
    QVERIFY(panelHeader->isActive());
    QVERIFY(documentHeader->isActive());

    // A second document window becomes key and main: the first one's strip goes inactive.
    makeDocumentWindow(QStringLiteral("other"));
    QVERIFY(!documentHeader->isActive());
    QVERIFY(!panelHeader->isActive());
    QCOMPARE(drawnColors(documentHeader), expectedColors(false));
    panel.close();
}

void TLHeaderViewTest::followsOnlyItsCurrentWindow()
{
    platform::Window first;
    platform::Window second;
    auto *header = new TLHeaderView;
    QCOMPARE(header->observedWindow(), nullptr);
    first.setCentralWidget(header);
    QCOMPARE(header->observedWindow(), &first);

    second.setCentralWidget(header);
    QCOMPARE(header->observedWindow(), &second);
    // The first window's end is none of its business any more.
    Q_EMIT first.windowWillClose();
    QCOMPARE(header->observedWindow(), &second);
    Q_EMIT second.windowWillClose();
    QCOMPARE(header->observedWindow(), nullptr);
}
