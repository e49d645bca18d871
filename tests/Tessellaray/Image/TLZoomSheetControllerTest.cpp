/*
 * Checks that the zoom sheet keeps zoom, width and height in step, and that only OK hands the zoom
 * to the window. Except for the digits test, each test runs a sheet for a ZoomedWindow, which
 * supplies the content size and starting zoom, then edits through the setters or the text fields
 * and reads the results back. Sheets are held by QPointer because a sheet goes away after it is
 * closed, and the pointer then turns null.
 */
#include "tests/Tessellaray/Image/TLZoomSheetControllerTest.h"

#include "Tessellaray/Source/Image/TLZoomSheetController.h"
#include "Tessellaray/Source/Image/TLZooming.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QValidator>
#include <QWidget>

using platform::Size;

namespace {

// A window that shows content of a size at a zoom, and records the zooms it is given.
class ZoomedWindow : public QObject, public Zooming
{
public:
    ZoomedWindow(Size size, float zoom) : m_size(size), m_zoom(zoom) {}
    Size contentSize() const override { return m_size; }
    float currentZoom() const override { return m_zoom; }
    // Counts each call, so a zoom set again to its old value can be told from no call. The value
    // is a fraction despite the name: 0.5 means half size.
    void setZoomPercent(float zoom) override
    {
        m_zoom = zoom;
        ++zoomsSet;
    }
    int zoomsSet = 0;

private:
    Size m_size;
    float m_zoom;
};

} // namespace

void TLZoomSheetControllerTest::sidesFollowTheZoom_data()
{
    QTest::addColumn<Size>("content");
    QTest::addColumn<float>("zoom");
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("quarter") << Size{4000, 3000} << 0.25f << 1000 << 750;
    // 166.5 rounds to the even neighbour.
    QTest::newRow("half to even") << Size{1000, 333} << 0.5f << 500 << 166;
    // 335 * 0.5 is 167.5, whose even neighbour is 168. Together with the row above, this rules out
    // both always rounding halves up and always rounding them down.
    QTest::newRow("up to even") << Size{1000, 335} << 0.5f << 500 << 168;
}

void TLZoomSheetControllerTest::sidesFollowTheZoom()
{
    QFETCH(Size, content);
    QFETCH(float, zoom);
    QFETCH(int, width);
    QFETCH(int, height);
    QPointer<TLZoomSheetController> sheet = TLZoomSheetController::zoomSheetController();
    ZoomedWindow window(content, zoom);
    QWidget parent;
    sheet->runForWindow(&parent, &window);
    QCOMPARE(sheet->width(), width);
    QCOMPARE(sheet->height(), height);
    QCOMPARE(sheet->widthText()->text(), QString::number(width));
    QCOMPARE(sheet->heightText()->text(), QString::number(height));
    sheet->cancel(nullptr);
}

void TLZoomSheetControllerTest::typingASideKeepsTheProportions()
{
    QPointer<TLZoomSheetController> sheet = TLZoomSheetController::zoomSheetController();
    ZoomedWindow window(Size{4000, 3000}, 0.25f);
    QWidget parent;
    sheet->runForWindow(&parent, &window);
    // The field already holds 1000, so without the selection the typed digits would be added to it
    // instead of replacing it. Typing 2000 gives 2000 / 4000 = 0.5, hence a height of 3000 * 0.5 =
    // 1500.
    sheet->widthText()->selectAll();
    QTest::keyClicks(sheet->widthText(), QStringLiteral("2000"));
    QCOMPARE(sheet->zoom(), 0.5f);
    QCOMPARE(sheet->heightText()->text(), QStringLiteral("1500"));
    QCOMPARE(sheet->zoomText()->text(), QStringLiteral("50"));

    // The height drives the zoom in the same way: 3000 / 3000 is 1.0, so the width becomes 4000.
    sheet->setHeight(3000);
    QCOMPARE(sheet->zoom(), 1.0f);
    QCOMPARE(sheet->width(), 4000);
    sheet->cancel(nullptr);
}

void TLZoomSheetControllerTest::zeroSidesLeaveTheZoom()
{
    QPointer<TLZoomSheetController> sheet = TLZoomSheetController::zoomSheetController();
    // A content side of zero gives no ratio to derive a zoom from, so both setters must leave 0.75
    // as it is.
    ZoomedWindow window(Size{0, 0}, 0.75f);
    QWidget parent;
    sheet->runForWindow(&parent, &window);
    QCOMPARE(sheet->width(), 0);
    sheet->setWidth(500);
    sheet->setHeight(500);
    QCOMPARE(sheet->zoom(), 0.75f);
    sheet->cancel(nullptr);
}

void TLZoomSheetControllerTest::fieldsTakeOnlyDigits_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("digits") << QStringLiteral("120") << true;
    // Empty text has to pass, or a field could not be cleared before typing a new number.
    QTest::newRow("empty") << QString() << true;
    QTest::newRow("letter") << QStringLiteral("12a") << false;
    QTest::newRow("minus") << QStringLiteral("-5") << false;
    QTest::newRow("point") << QStringLiteral("1.5") << false;
    QTest::newRow("space") << QStringLiteral("1 5") << false;
}

void TLZoomSheetControllerTest::fieldsTakeOnlyDigits()
{
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QPointer<TLZoomSheetController> sheet = TLZoomSheetController::zoomSheetController();
    for (QLineEdit *field : {sheet->zoomText(), sheet->widthText(), sheet->heightText()}) {
        QCOMPARE(sheet->isPartialStringValid(text, nullptr, nullptr, field), accepted);
        // validate() takes the text and the cursor position by non-const reference, so it gets its
        // own copies.
        int position = 0;
        QString typed = text;
        QCOMPARE(field->validator()->validate(typed, position) == QValidator::Acceptable, accepted);
    }
    // This sheet was never run for a window, so the test deletes it instead of cancelling it.
    delete sheet;
}

void TLZoomSheetControllerTest::okSetsTheZoomCancelDoesNot()
{
    QWidget parent;
    ZoomedWindow window(Size{400, 300}, 0.25f);

    QPointer<TLZoomSheetController> cancelled = TLZoomSheetController::zoomSheetController();
    cancelled->runForWindow(&parent, &window);
    cancelled->setZoom(2.0f);
    // The buttons are found by object name, so renaming them in the sheet breaks this test.
    cancelled->findChild<QPushButton *>(QStringLiteral("cancel"))->click();
    QCOMPARE(window.zoomsSet, 0);
    QCOMPARE(window.currentZoom(), 0.25f);
    // Waits with events running, since the sheet may be deleted only after the click has returned.
    QTRY_VERIFY(!cancelled);

    // OK gives the zoom even when nothing was edited.
    QPointer<TLZoomSheetController> unchanged = TLZoomSheetController::zoomSheetController();
    unchanged->runForWindow(&parent, &window);
    unchanged->findChild<QPushButton *>(QStringLiteral("ok"))->click();
    // The cancelled sheet used the same window, so a count of 1 comes from this OK alone.
    QCOMPARE(window.zoomsSet, 1);
    QCOMPARE(window.currentZoom(), 0.25f);

    QPointer<TLZoomSheetController> edited = TLZoomSheetController::zoomSheetController();
    edited->runForWindow(&parent, &window);
    // 200 of 400 gives the zoom 0.5, which reaches the window only through ok().
    edited->setWidth(200);
    edited->ok(nullptr);
    QCOMPARE(window.currentZoom(), 0.5f);
    QTRY_VERIFY(!edited);
}
