/*
 * Drives the preset list controller through its drag and drop calls and through complete runs of
 * the panel. A runner installed with setPanelRunner stands in for the user: it gets the controller
 * while the rows are loaded, edits them, and returns 1 to confirm or 0 to cancel. That runner
 * belongs to the class and not to one controller, so it has to be reset between tests. Results are
 * judged by the order and content of the preset maps.
 */
#include "tests/Tessellaray/Image/TLManagePresetsPanelControllerTest.h"

#include "Platform/Collections/IndexSet.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"
#include "Tessellaray/Source/Image/TLManagePresetsPanelController.h"
#include "Tessellaray/Source/Image/TLPresetItemController.h"

#include <QImage>
#include <QMimeData>
#include <QTableView>
#include <QTest>

#include <memory>

using Manage = TLManagePresetsPanelController;

namespace {

// The default properties are a mere placeholder, enough for tests that look at names and order;
// the preview test passes real filter data instead.
QVariantMap preset(const QString &name, const QByteArray &properties = QByteArray("x"))
{
    return {{QStringLiteral("name"), name}, {QStringLiteral("properties"), properties}};
}

QStringList names(const QVariantList &presets)
{
    QStringList result;
    for (const QVariant &item : presets)
        result << item.toMap().value(QStringLiteral("name")).toString();
    return result;
}

// Gets its bytes from a real filter holding a single setting, so a preset carries data from which
// a preview can be drawn.
QByteArray storedForm(const QString &filter, const QString &key, const QVariant &value)
{
    TLImageFilter made;
    made.setValue(value, filter, key);
    return made.serializedData();
}

} // namespace

void TLManagePresetsPanelControllerTest::cleanup()
{
    // Qt Test calls this after every test. An installed runner may hold references to a test's
    // local variables, so it must not stay in place once that test has returned.
    Manage::setPanelRunner({});
}

void TLManagePresetsPanelControllerTest::draggedRowsMoveAsOneBlock_data()
{
    QTest::addColumn<QList<int>>("dragged");
    QTest::addColumn<int>("dropRow");
    QTest::addColumn<QStringList>("order");
    // The drop row counts positions before the move. Dropping rows 0 and 1 at 4 puts them in front
    // of old row 4, which gives 2, 3, 0, 1, 4.
    QTest::newRow("two rows down") << QList<int>{0, 1} << 4 << QStringList{"2", "3", "0", "1", "4"};
    QTest::newRow("one row to the top") << QList<int>{3} << 0 << QStringList{"3", "0", "1", "2", "4"};
    // With five rows, 5 is the position past the last one. Rows that were apart arrive side by
    // side, in their former order.
    QTest::newRow("rows apart to the end") << QList<int>{1, 3} << 5 << QStringList{"0", "2", "4", "1", "3"};
    // One dragged row lies above the drop and one below. Without them 1, 2, 3 remain, and the
    // block goes in front of old row 2: 1, 0, 4, 2, 3.
    QTest::newRow("rows around the drop") << QList<int>{0, 4} << 2 << QStringList{"1", "0", "4", "2", "3"};
    QTest::newRow("onto itself") << QList<int>{2} << 2 << QStringList{"0", "1", "2", "3", "4"};
}

void TLManagePresetsPanelControllerTest::draggedRowsMoveAsOneBlock()
{
    QFETCH(QList<int>, dragged);
    QFETCH(int, dropRow);
    QFETCH(QStringList, order);
    Manage manage;
    QVariantList presets;
    for (int i = 0; i < 5; ++i)
        presets << preset(QString::number(i));
    manage.itemController()->setContent(presets);

    platform::IndexSet rows;
    for (const int row : dragged)
        rows.addIndex(quint64(row));
    QMimeData pasteboard;
    // The rows travel through the mime data as in a real drag, so the writing and the reading side
    // are checked against each other.
    QVERIFY(Manage::writeRowsWithIndexes(rows, &pasteboard));
    QVERIFY(pasteboard.hasFormat(Manage::IndexesDragType));
    QVERIFY(manage.acceptDrop(&pasteboard, dropRow));
    QCOMPARE(names(manage.itemController()->content()), order);
}

void TLManagePresetsPanelControllerTest::dropsGoBetweenRowsOfTheSameTable()
{
    Manage manage;
    manage.itemController()->setContent({preset(QStringLiteral("a")), preset(QStringLiteral("b"))});
    QMimeData rows;
    Manage::writeRowsWithIndexes(platform::IndexSet(0), &rows);
    QTableView otherTable;
    QMimeData text;
    text.setText(QStringLiteral("0"));

    // Row 2 is the end of this two-row list, so a drop after the last row is accepted. The
    // refusals below come from the false flag, from a foreign table and from mime data that holds
    // plain text.
    QVERIFY(manage.validateDrop(&rows, manage.tableView(), 2, true));
    QVERIFY(!manage.validateDrop(&rows, manage.tableView(), 1, false));
    QVERIFY(!manage.validateDrop(&rows, &otherTable, 1, true));
    QVERIFY(!manage.validateDrop(&text, manage.tableView(), 1, true));
    // Damaged drag data moves nothing.
    QMimeData damaged;
    // The format name is the right one, so the refusal must come from reading the bytes.
    damaged.setData(Manage::IndexesDragType, QByteArray("bplist00 broken"));
    QVERIFY(!manage.acceptDrop(&damaged, 0));
    QCOMPARE(names(manage.itemController()->content()), (QStringList{"a", "b"}));
}

void TLManagePresetsPanelControllerTest::runShowsPreviewsAndAnswersTheEditedPresets()
{
    const QByteArray inverted = storedForm(QStringLiteral("CIColorInvert"), QStringLiteral("enabled"), true);
    const QByteArray sepia = storedForm(QStringLiteral("CISepiaTone"), QStringLiteral("inputIntensity"), 1.0);
    // A key the panel does not edit; it has to come back with the preset.
    QVariantMap extra = preset(QStringLiteral("Sepia"), sepia);
    extra.insert(QStringLiteral("note"), QStringLiteral("kept"));
    const QVariantList presets{preset(QStringLiteral("Inverted"), inverted), extra,
                               preset(QStringLiteral("Gone"), sepia)};

    QImage invertedPreview;
    QImage sepiaPreview;
    // Called from within runWithItems. The previews are copied out here because the controller's
    // rows are gone once the run has ended.
    Manage::setPanelRunner([&](Manage *manage) {
        TLPresetItemController *items = manage->itemController();
        invertedPreview = items->content().at(0).toMap().value(QStringLiteral("preview")).value<QImage>();
        sepiaPreview = items->content().at(1).toMap().value(QStringLiteral("preview")).value<QImage>();
        items->setData(items->index(0, TLPresetItemController::NameColumn), QStringLiteral("Negative"));
        // The removal takes no row number; it works on the table's selection, so the row is
        // selected first.
        manage->tableView()->selectRow(2);
        manage->remove(nullptr);
        return 1;
    });
    std::unique_ptr<Manage> manage(Manage::managePresetsPanelController());
    const std::optional<QVariantList> edited = manage->runWithItems(presets);

    QCOMPARE(invertedPreview.size(), QSize(Manage::PreviewSide, Manage::PreviewSide));
    QCOMPARE(sepiaPreview.size(), QSize(Manage::PreviewSide, Manage::PreviewSide));
    // Each preview shows its own filter: the sample's middle differs between the two.
    const QPoint middle(Manage::PreviewSide / 2, Manage::PreviewSide / 2);
    QVERIFY(invertedPreview.pixel(middle) != sepiaPreview.pixel(middle));

    QVERIFY(edited);
    QVariantMap expectedSepia = extra;
    // Whole maps are compared: the new name and the extra note are there, the properties are
    // unchanged, the removed preset is missing, and the preview added for display has not leaked
    // into the answer.
    QCOMPARE(*edited, (QVariantList{preset(QStringLiteral("Negative"), inverted), expectedSepia}));
    QCOMPARE(manage->itemController()->rowCount(), 0);
}

void TLManagePresetsPanelControllerTest::cancelAnswersNothing()
{
    Manage::setPanelRunner([](Manage *manage) {
        // A change is made before cancelling, so the empty answer shows that edits are dropped
        // along with it.
        manage->itemController()->takeRows({0});
        return 0;
    });
    Manage manage;
    QVERIFY(!manage.runWithItems({preset(QStringLiteral("a"))}));
    QCOMPARE(manage.itemController()->rowCount(), 0);
}
