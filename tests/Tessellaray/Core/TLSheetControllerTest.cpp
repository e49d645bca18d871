/*
 * Exercises TLSheetController through a small subclass that records its hooks: how sheets end, how
 * preview updates are gathered, and how frames are kept. A sheet hides when it ends and is deleted
 * later from the event loop. The tests therefore keep the records in a Calls outside the sheet,
 * watch the sheet through a QPointer, and use QTRY_VERIFY or a wait to let the deletion happen.
 */
#include "tests/Tessellaray/Core/TLSheetControllerTest.h"

#include "Platform/Geometry/Rect.h"
#include "Tessellaray/Source/Core/TLSheetController.h"
#include "Tessellaray/Source/Core/TLWindow.h"

#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QTest>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// What a sheet was asked to do, kept outside it: the sheet deletes itself.
struct Calls
{
    QStringList ends;
    int updates = 0;
};

// Counts preview updates and notes the end hooks in the order they come. The Calls it refers to
// must outlive it, so each test declares that first.
class ProbeSheet : public TLSheetController
{
public:
    ProbeSheet(const QString &name, Frame frame, Calls &calls)
        : TLSheetController(name, frame), m_calls(calls)
    {
        // Gives the sheet the layout that its OK and Cancel buttons go into; the tests press them
        // or call ok() and cancel().
        addButtons(new QVBoxLayout(this));
    }

    using TLSheetController::beginSheet;
    using TLSheetController::schedulePreviewUpdate;

    void updatePreview() override { ++m_calls.updates; }

private:
    void sheetWillEnd() override { m_calls.ends.append(QStringLiteral("stop")); }
    void sheetDidAccept() override { m_calls.ends.append(QStringLiteral("accept")); }

    Calls &m_calls;
};

const QString keptName = QStringLiteral("ProbeKeptSheet");
const QString fixedName = QStringLiteral("ProbeFixedSheet");

} // namespace

void TLSheetControllerTest::cleanup()
{
    // An empty rectangle reads back as no stored frame, so a size kept by one test cannot reach
    // the next.
    for (const QString &name : {keptName, fixedName})
        TLWindow::saveFrameUsingName(platform::Rect(), name);
}

void TLSheetControllerTest::buttonsEndTheSheet_data()
{
    QTest::addColumn<QString>("button");
    QTest::addColumn<bool>("withWindow");
    QTest::addColumn<QStringList>("ends");
    // OK runs both hooks, the general one first; Cancel runs only the general one.
    QTest::newRow("OK on a window") << "ok" << true << QStringList{"stop", "accept"};
    QTest::newRow("Cancel on a window") << "cancel" << true << QStringList{"stop"};
    QTest::newRow("OK without a window") << "ok" << false << QStringList{"stop", "accept"};
}

void TLSheetControllerTest::buttonsEndTheSheet()
{
    QFETCH(QString, button);
    QFETCH(bool, withWindow);
    QFETCH(QStringList, ends);
    QWidget window;
    Calls calls;
    QPointer<ProbeSheet> sheet = new ProbeSheet(fixedName, TLSheetController::Frame::Fixed, calls);
    // Runs before `calls` and `window` go, so a sheet left by a failed check is deleted while both
    // still exist. If the sheet is already gone, the pointer is null and nothing happens.
    const auto leftOver = qScopeGuard([&sheet] { delete sheet; });
    sheet->beginSheet(withWindow ? &window : nullptr);
    QVERIFY(sheet->isVisible());
    QCOMPARE(sheet->parentWidget(), withWindow ? &window : nullptr);
    QCOMPARE(sheet->windowModality(), Qt::WindowModal);
    // The buttons are found by object name, "ok" or "cancel", not by their visible text.
    auto *pressed = sheet->findChild<QPushButton *>(button);
    QVERIFY(pressed);
    pressed->click();
    QCOMPARE(calls.ends, ends);
    // The hooks have run by the time click() returns, but the object must still exist: it is the
    // sender's parent widget.
    QVERIFY(!sheet.isNull());
    QVERIFY(!sheet->isVisible());
    QTRY_VERIFY(sheet.isNull());
    // A sheet that does not keep its frame stores none.
    QVERIFY(!TLWindow::frameUsingName(fixedName));
}

void TLSheetControllerTest::aBurstOfChangesUpdatesThePreviewOnce()
{
    Calls calls;
    QPointer<ProbeSheet> sheet = new ProbeSheet(fixedName, TLSheetController::Frame::Fixed, calls);
    sheet->beginSheet(nullptr);
    for (int change = 0; change < 3; ++change)
        sheet->schedulePreviewUpdate(20ms);
    // Nothing may run inside schedulePreviewUpdate() itself.
    QCOMPARE(calls.updates, 0);
    QTRY_COMPARE(calls.updates, 1);
    // Three times the delay, enough for the other two requests to show if each had its own timer.
    QTest::qWait(60);
    QCOMPARE(calls.updates, 1);
    sheet->cancel();
    QTRY_VERIFY(sheet.isNull());
}

void TLSheetControllerTest::aPreviewDueWhenTheSheetEndsNeverComes()
{
    Calls calls;
    QPointer<ProbeSheet> sheet = new ProbeSheet(fixedName, TLSheetController::Frame::Fixed, calls);
    sheet->beginSheet(nullptr);
    // Due at once, but it can fire only when the event loop runs, which is after ok().
    sheet->schedulePreviewUpdate(0ms);
    sheet->ok();
    // Left waiting, the update would come before the deferred deletion of the sheet.
    QTest::qWait(40);
    QCOMPARE(calls.updates, 0);
    QVERIFY(sheet.isNull());
}

void TLSheetControllerTest::aKeptFrameComesBackAtItsSize()
{
    Calls calls;
    QPointer<ProbeSheet> first = new ProbeSheet(keptName, TLSheetController::Frame::Kept, calls);
    first->beginSheet(nullptr);
    // The size must be stored when the sheet ends, under the name it was made with.
    first->resize(432, 321);
    first->cancel();
    QTRY_VERIFY(first.isNull());
    const std::optional<platform::Rect> stored = TLWindow::frameUsingName(keptName);
    QVERIFY(stored);
    QCOMPARE(stored->size, (platform::Size{432, 321}));

    // A new object with the same name, made after the first is gone, so the size can only come
    // from the stored frame.
    QPointer<ProbeSheet> second = new ProbeSheet(keptName, TLSheetController::Frame::Kept, calls);
    second->beginSheet(nullptr);
    QCOMPARE(second->size(), QSize(432, 321));
    second->cancel();
    QTRY_VERIFY(second.isNull());
}
