#include "tests/Platform/Predicates/ArrayControllerTest.h"

#include "Platform/Predicates/ArrayController.h"
#include "tests/Platform/Predicates/TestRecord.h"

#include <QSignalSpy>
#include <QTest>

using platform::ArrayController;
using platform::IndexSet;
using platform::KeyValueObject;
using platform::Predicate;
using platform::SortDescriptor;

namespace {

// Five items, in content order: "d" 4, "b" 2, "e" 5, "a" 1, "c" 3.
QList<std::shared_ptr<TestRecord>> items()
{
    QList<std::shared_ptr<TestRecord>> records;
    const QList<std::pair<const char *, int>> rows{{"d", 4}, {"b", 2}, {"e", 5}, {"a", 1}, {"c", 3}};
    for (const auto &[name, size] : rows)
        records.append(TestRecord::make(
            {{QStringLiteral("name"), QString::fromLatin1(name)}, {QStringLiteral("size"), size}}));
    return records;
}

QList<KeyValueObject> objects(const QList<std::shared_ptr<TestRecord>> &records)
{
    return QList<KeyValueObject>(records.cbegin(), records.cend());
}

QString names(const QList<KeyValueObject> &objects)
{
    QString text;
    for (const KeyValueObject &object : objects)
        text += object->valueForKey(QStringLiteral("name")).toString();
    return text;
}

IndexSet indexes(std::initializer_list<quint64> list)
{
    IndexSet set;
    for (const quint64 index : list)
        set.addIndex(index);
    return set;
}

Predicate predicate(const char *text)
{
    return Predicate::fromString(QString::fromLatin1(text)).value();
}

} // namespace

void ArrayControllerTest::arrangesByFilterAndSort()
{
    const auto records = items();
    ArrayController controller;
    QSignalSpy arranged(&controller, &ArrayController::arrangedObjectsChanged);

    controller.setContent(objects(records));
    QCOMPARE(names(controller.arrangedObjects()), QStringLiteral("dbeac"));
    controller.setSortDescriptors({SortDescriptor(QStringLiteral("name"))});
    QCOMPARE(names(controller.arrangedObjects()), QStringLiteral("abcde"));
    controller.setFilterPredicate(predicate("size >= 2 AND NOT name == \"e\""));
    QCOMPARE(names(controller.arrangedObjects()), QStringLiteral("bcd"));
    QCOMPARE(names(controller.content()), QStringLiteral("dbeac"));
    QCOMPARE(arranged.count(), 3);

    // Changed values count only once the controller arranges again.
    records.at(2)->setValue(QStringLiteral("name"), QStringLiteral("bb"));
    QCOMPARE(names(controller.arrangedObjects()), QStringLiteral("bcd"));
    controller.rearrangeObjects();
    QCOMPARE(names(controller.arrangedObjects()), QStringLiteral("bbbcd"));

    controller.setFilterPredicate(std::nullopt);
    controller.setSortDescriptors({});
    QCOMPARE(names(controller.arrangedObjects()), QStringLiteral("dbbbac"));
}

void ArrayControllerTest::selectionFollowsObjectsAcrossRearranging()
{
    const auto records = items();
    ArrayController controller;
    controller.setContent(objects(records));
    controller.setSortDescriptors({SortDescriptor(QStringLiteral("name"))});
    controller.setSelectionIndexes(indexes({1, 3})); // "b" and "d"
    QCOMPARE(names(controller.selectedObjects()), QStringLiteral("bd"));
    QSignalSpy selection(&controller, &ArrayController::selectionIndexesChanged);

    controller.setSortDescriptors({SortDescriptor(QStringLiteral("size"), false)}); // e d c b a
    QCOMPARE(names(controller.arrangedObjects()), QStringLiteral("edcba"));
    QCOMPARE(controller.selectionIndexes(), indexes({1, 3}));
    QCOMPARE(selection.count(), 0); // the same indexes by chance: nothing to tell

    controller.setSortDescriptors({SortDescriptor(QStringLiteral("name"), false)}); // e d c b a
    controller.setFilterPredicate(predicate("size != 5"));                          // d c b a
    QCOMPARE(controller.selectionIndexes(), indexes({0, 2}));
    QCOMPARE(names(controller.selectedObjects()), QStringLiteral("db"));
    QCOMPARE(selection.count(), 1);

    // A selected object the filter hides leaves the selection for good.
    controller.setFilterPredicate(predicate("name != \"b\""));
    QCOMPARE(names(controller.selectedObjects()), QStringLiteral("d"));
    controller.setFilterPredicate(std::nullopt);
    QCOMPARE(names(controller.selectedObjects()), QStringLiteral("d"));
    QCOMPARE(controller.selectionIndexes(), indexes({1}));
    QCOMPARE(selection.count(), 2);
}

void ArrayControllerTest::contentEditsKeepSelection()
{
    const auto records = items();
    ArrayController controller;
    controller.setSortDescriptors({SortDescriptor(QStringLiteral("size"))});
    controller.setContent(objects(records));
    controller.setSelectedObjects({records.at(1), records.at(4)}); // "b" and "c"
    QCOMPARE(controller.selectionIndexes(), indexes({1, 2}));

    const auto early =
        TestRecord::make({{QStringLiteral("name"), QStringLiteral("z")}, {QStringLiteral("size"), 0}});
    controller.addObject(early);
    QCOMPARE(names(controller.arrangedObjects()), QStringLiteral("zabcde"));
    QCOMPARE(names(controller.selectedObjects()), QStringLiteral("bc"));

    controller.removeObjects({records.at(1), records.at(3)});
    QCOMPARE(names(controller.arrangedObjects()), QStringLiteral("zcde"));
    QCOMPARE(controller.selectionIndexes(), indexes({1}));

    controller.setContent({records.at(4), records.at(0)});
    QCOMPARE(names(controller.selectedObjects()), QStringLiteral("c"));
    QCOMPARE(controller.selectionIndexes(), indexes({0}));
}

void ArrayControllerTest::selectionIndexesAreBoundedAndSignalledOnChange()
{
    ArrayController controller;
    controller.setContent(objects(items()));
    QSignalSpy selection(&controller, &ArrayController::selectionIndexesChanged);

    IndexSet wanted = indexes({2});
    wanted.addIndexesInRange(4, 20);
    controller.setSelectionIndexes(wanted);
    QCOMPARE(controller.selectionIndexes(), indexes({2, 4}));
    controller.setSelectionIndexes(indexes({2, 4, 7}));
    QCOMPARE(selection.count(), 1);
    controller.setSelectionIndexes(IndexSet());
    QVERIFY(controller.selectedObjects().isEmpty());
    QCOMPARE(selection.count(), 2);
}
