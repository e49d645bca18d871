/*
 * Checks what the panel lists and what it returns without anyone having to answer it. A runner
 * installed with setPanelRunner reads the shown texts and returns the answer of the current data
 * row, which runWithPaths turns into its result.
 */
#include "tests/Tessellaray/BrowserTools/TLReplaceFilesPanelControllerTest.h"

#include "Tessellaray/Source/BrowserTools/TLReplaceFilesPanelController.h"

#include <QLabel>
#include <QTest>
#include <QTreeWidget>

#include <memory>

void TLReplaceFilesPanelControllerTest::listsTheFilesAndAnswers_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("result");
    QTest::newRow("replace") << 1 << 1;
    QTest::newRow("cancel") << 0 << 0;
    // An answer of -1 belongs to neither of the rows above and has to come back as 0, the same as
    // cancel.
    QTest::newRow("closed some other way") << -1 << 0;
}

void TLReplaceFilesPanelControllerTest::listsTheFilesAndAnswers()
{
    QFETCH(int, answer);
    QFETCH(int, result);
    QStringList shownNames;
    QString informative;
    TLReplaceFilesPanelController::setPanelRunner([&](TLReplaceFilesPanelController *panel) {
        informative = panel->informativeText()->text();
        for (int row = 0; row < panel->tableView()->topLevelItemCount(); ++row)
            shownNames.append(panel->tableView()->topLevelItem(row)->text(0));
        return answer;
    });
    const std::unique_ptr<TLReplaceFilesPanelController> panel(
        TLReplaceFilesPanelController::replaceFilesPanelController());
    QCOMPARE(panel->runWithPaths({QStringLiteral("/out/sheet-10.jpg"), QStringLiteral("/out/Sheet-9.jpg")}),
             result);
    // The runner captures this function's locals by reference, so it has to be gone before they
    // are. It goes ahead of the checks below because a failing check returns at once.
    TLReplaceFilesPanelController::setPanelRunner({});

    // Two paths were passed, so the text has to name 2, with its placeholder filled in.
    QVERIFY2(informative.contains(QLatin1String("2")), qPrintable(informative));
    QVERIFY(!informative.contains(QLatin1String("%1")));
    // In the file manager's order: numbers by value, letter case aside.
    QCOMPARE(shownNames, (QStringList{QStringLiteral("Sheet-9.jpg"), QStringLiteral("sheet-10.jpg")}));
    QCOMPARE(panel->rows().first().value(QStringLiteral("displayPath")).toString().isEmpty(), false);
    QVERIFY(panel->tableView()->topLevelItem(0)->flags().testFlag(Qt::ItemIsSelectable) == false);
}
