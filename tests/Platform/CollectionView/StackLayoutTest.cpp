/*
 * Checks which widgets StackLayout drops when room runs out, and that they return when it grows.
 * Stack builds a host with named rows, and layOut() calls setGeometry() directly, so no window has
 * to be shown. The tests then compare the names of the detached widgets, their hidden state and
 * the geometry of the others.
 */
#include "tests/Platform/CollectionView/StackLayoutTest.h"

#include "Platform/CollectionView/StackLayout.h"

#include <QTest>
#include <QWidget>

using platform::StackLayout;

namespace {

// A row of a fixed preferred size.
QWidget *row(QWidget *parent, const QString &name, int width, int height)
{
    auto *widget = new QWidget(parent);
    widget->setObjectName(name);
    widget->setMinimumSize(0, 0);
    // A widget cannot be made lower than its fixed height, so lack of room has to be met by
    // dropping rows, not by squeezing them.
    widget->setFixedHeight(height);
    widget->setMinimumWidth(0);
    widget->resize(width, height);
    widget->setProperty("hint", QSize(width, height));
    return widget;
}

QStringList names(const QList<QWidget *> &widgets)
{
    QStringList list;
    for (const QWidget *widget : widgets)
        list.append(widget->objectName());
    return list;
}

// Rows of 20 points: "a" must hold, the rest by the priorities given.
struct Stack
{
    QWidget host;
    // The host owns the layout and the rows, so they are freed with it.
    StackLayout *layout = new StackLayout(Qt::Vertical, &host);

    explicit Stack(const QList<std::pair<QString, int>> &rows)
    {
        for (const auto &[name, priority] : rows)
            layout->addWidget(row(&host, name, 100, 20), priority);
        layout->setSpacing(2);
    }
    void layOut(int height) { layout->setGeometry(QRect(0, 0, 100, height)); }
};

// This is the order on screen, and priority is separate from it: "keywords" comes last but is
// outranked only by "item", so dropping rows simply from the end would fail.
const QList<std::pair<QString, int>> metadataRows = {{"item", 1000},   {"camera", 900}, {"location", 860},
                                                     {"textual", 840}, {"notes", 820},  {"keywords", 920}};

} // namespace

void StackLayoutTest::detachesLowestPrioritiesFirst_data()
{
    QTest::addColumn<int>("height");
    QTest::addColumn<QStringList>("detached");
    // Six rows of 20 with 2 between them need 130.
    QTest::newRow("room for all") << 130 << QStringList();
    QTest::newRow("one short") << 129 << QStringList{"notes"};
    // Four rows need 4 × 20 + 3 × 2 = 86. "notes" has the lowest priority, yet it is listed after
    // "textual": the list keeps the order in which rows were added.
    QTest::newRow("room for four") << 86 << QStringList{"textual", "notes"};
    QTest::newRow("room for two: keywords outrank the camera")
        << 42 << QStringList{"camera", "location", "textual", "notes"};
    QTest::newRow("room for one") << 20 << QStringList{"camera", "location", "textual", "notes", "keywords"};
    // Even one row does not fit in 5 points, but a priority of 1000 is never dropped.
    QTest::newRow("no room: what must hold stays")
        << 5 << QStringList{"camera", "location", "textual", "notes", "keywords"};
}

void StackLayoutTest::detachesLowestPrioritiesFirst()
{
    QFETCH(int, height);
    QFETCH(QStringList, detached);
    Stack stack(metadataRows);
    stack.layOut(height);
    QCOMPARE(names(stack.layout->detachedWidgets()), detached);
    // The host is not shown, so isVisible() would be false for every row; isHidden() tells the
    // dropped rows from the kept ones.
    for (QWidget *widget : stack.layout->widgets())
        QCOMPARE(widget->isHidden(), detached.contains(widget->objectName()));
}

void StackLayoutTest::laysOutKeptWidgetsInOrderAtFullBreadth()
{
    Stack stack(metadataRows);
    stack.layout->setContentsMargins(4, 3, 4, 3);
    stack.layout->setGeometry(QRect(0, 0, 300, 92));
    // 86 inside: "textual" and "notes" give way, and the rows below them move up.
    const QList<QWidget *> widgets = stack.layout->widgets();
    QCOMPARE(names(stack.layout->detachedWidgets()), (QStringList{"textual", "notes"}));
    // The margins leave 300 - 8 = 292 across. Rows start 22 apart, and "keywords", at index 5,
    // takes the fourth place at 3 + 3 × 22 = 69.
    QCOMPARE(widgets.at(0)->geometry(), QRect(4, 3, 292, 20));
    QCOMPARE(widgets.at(1)->geometry(), QRect(4, 25, 292, 20));
    QCOMPARE(widgets.at(2)->geometry(), QRect(4, 47, 292, 20));
    QCOMPARE(widgets.at(5)->geometry(), QRect(4, 69, 292, 20));
    // The hint counts all six rows, including the two now detached, while the minimum counts only
    // "item", the row that must hold.
    QCOMPARE(stack.layout->sizeHint().height(), 130 + 6);
    QCOMPARE(stack.layout->minimumSize().height(), 20 + 6);
}

void StackLayoutTest::givesRoomBackWhenTheStackGrows()
{
    Stack stack(metadataRows);
    stack.layOut(42);
    QCOMPARE(stack.layout->detachedWidgets().size(), 4);
    stack.layOut(130);
    QVERIFY(stack.layout->detachedWidgets().isEmpty());
    for (QWidget *widget : stack.layout->widgets())
        QVERIFY(!widget->isHidden());
    // A widget hidden by its owner takes no room and is not shown again by the stack.
    stack.layout->widgets().at(1)->hide();
    // With "camera" hidden, the other five need 5 × 20 + 4 × 2 = 108, so none is detached and
    // "location" moves up to 22.
    stack.layOut(108);
    QVERIFY(stack.layout->detachedWidgets().isEmpty());
    QVERIFY(stack.layout->widgets().at(1)->isHidden());
    QCOMPARE(stack.layout->widgets().at(2)->geometry().top(), 22);
}

void StackLayoutTest::horizontalStackDropsTheLaterOfEqualPriorities()
{
    QWidget host;
    auto *layout = new StackLayout(Qt::Horizontal, &host);
    for (int i = 0; i < 4; ++i) {
        auto *token = new QWidget(&host);
        token->setObjectName(QString::number(i));
        token->setFixedSize(30, 16);
        layout->addWidget(token, i < 2 ? 900 : 899);
    }
    // Two tokens take 60 of the 70 points; three would need 90.
    layout->setGeometry(QRect(0, 0, 70, 40));
    // Two tokens fit; of the two at 899 the later goes first, then the other.
    QCOMPARE(names(layout->detachedWidgets()), (QStringList{"2", "3"}));
    QCOMPARE(layout->widgets().at(1)->geometry(), QRect(30, 0, 30, 16));
    // Three fit in 100. That "2" comes back while "3" stays out shows which of the two equals goes
    // first.
    layout->setGeometry(QRect(0, 0, 100, 40));
    QCOMPARE(names(layout->detachedWidgets()), QStringList{"3"});
}
