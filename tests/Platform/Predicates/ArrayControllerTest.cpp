/*
 * Checks how an ArrayController derives its arranged objects from content, filter and sort, and
 * how the selection stays with objects while their positions move. Helpers build five small
 * records, hand them over as key-value objects and turn a list back into a string of names, so
 * that an order reads as "dbeac". The records are shared with the controller, so a test can change
 * a value without the controller being told. The last test is table-driven: its data function
 * stores changes as functions, and each runs against a fresh controller while listeners log what
 * they read.
 */
#include "tests/Platform/Predicates/ArrayControllerTest.h"

#include "Platform/Predicates/ArrayController.h"
#include "tests/Platform/Predicates/TestRecord.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>
#include <functional>

using platform::ArrayController;
using platform::IndexSet;
using platform::KeyValueObject;
using platform::Predicate;
using platform::SortDescriptor;

// A change made to a controller over the five items below.
using Change = std::function<void(ArrayController &, const QList<std::shared_ptr<TestRecord>> &)>;
// Qt's meta-type system must know the function type before a test table column can hold it and
// QFETCH can read it back.
Q_DECLARE_METATYPE(Change)

namespace {

// Five items, in content order: "d" 4, "b" 2, "e" 5, "a" 1, "c" 3.
QList<std::shared_ptr<TestRecord>> items()
{
    // Name and size rise together, so an ascending sort by either gives a b c d e. The content
    // order differs from that and from its reverse, so a sort that did nothing would show.
    QList<std::shared_ptr<TestRecord>> records;
    const QList<std::pair<const char *, int>> rows{{"d", 4}, {"b", 2}, {"e", 5}, {"a", 1}, {"c", 3}};
    for (const auto &[name, size] : rows)
        records.append(TestRecord::make(
            {{QStringLiteral("name"), QString::fromLatin1(name)}, {QStringLiteral("size"), size}}));
    return records;
}

QList<KeyValueObject> objects(const QList<std::shared_ptr<TestRecord>> &records)
{
    // Copies pointers, not records: a later setValue on a record is seen through the controller's
    // objects too.
    return QList<KeyValueObject>(records.cbegin(), records.cend());
}

QString names(const QList<KeyValueObject> &objects)
{
    // Names are joined without a separator, so "b", "bb", "c", "d" reads as "bbbcd".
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
    // value() throws on text that does not parse, so a typing error in a test cannot pass as an
    // empty filter.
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
    // Of a b c d e, "a" fails on its size of 1 and "e" on its name, which leaves b c d.
    controller.setFilterPredicate(predicate("size >= 2 AND NOT name == \"e\""));
    QCOMPARE(names(controller.arrangedObjects()), QStringLiteral("bcd"));
    // Arranging leaves the content in its own order. The count below is one signal for each of the
    // three setters called so far.
    QCOMPARE(names(controller.content()), QStringLiteral("dbeac"));
    QCOMPARE(arranged.count(), 3);

    // Changed values count only once the controller arranges again.
    records.at(2)->setValue(QStringLiteral("name"), QStringLiteral("bb"));
    QCOMPARE(names(controller.arrangedObjects()), QStringLiteral("bcd"));
    // The former "e" is now "bb" with size 5: it passes the filter and sorts between "b" and "c".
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
    // Created after the setup, so the counts below cover only what follows the first selection.
    QSignalSpy selection(&controller, &ArrayController::selectionIndexesChanged);

    controller.setSortDescriptors({SortDescriptor(QStringLiteral("size"), false)}); // e d c b a
    QCOMPARE(names(controller.arrangedObjects()), QStringLiteral("edcba"));
    // In e d c b a the selected "d" stands at 1 and "b" at 3, the mirror image of where they stood
    // before.
    QCOMPARE(controller.selectionIndexes(), indexes({1, 3}));
    QCOMPARE(selection.count(), 0); // the same indexes by chance: nothing to tell

    controller.setSortDescriptors({SortDescriptor(QStringLiteral("name"), false)}); // e d c b a
    controller.setFilterPredicate(predicate("size != 5"));                          // d c b a
    // With "e" hidden, "d" moves from 1 to 0 and "b" from 3 to 2. The indexes really change here,
    // which gives the first signal.
    QCOMPARE(controller.selectionIndexes(), indexes({0, 2}));
    QCOMPARE(names(controller.selectedObjects()), QStringLiteral("db"));
    QCOMPARE(selection.count(), 1);

    // A selected object the filter hides leaves the selection for good.
    controller.setFilterPredicate(predicate("name != \"b\""));
    QCOMPARE(names(controller.selectedObjects()), QStringLiteral("d"));
    controller.setFilterPredicate(std::nullopt);
    QCOMPARE(names(controller.selectedObjects()), QStringLiteral("d"));
    // "d" is at 1 both in e d c a under the last filter and in e d c b a without one, so clearing
    // the filter adds no signal. The second one came from losing "b".
    QCOMPARE(controller.selectionIndexes(), indexes({1}));
    QCOMPARE(selection.count(), 2);
}

void ArrayControllerTest::contentEditsKeepSelection()
{
    const auto records = items();
    ArrayController controller;
    // The sort is set while there is no content yet, so it must be applied when the content
    // arrives.
    controller.setSortDescriptors({SortDescriptor(QStringLiteral("size"))});
    controller.setContent(objects(records));
    controller.setSelectedObjects({records.at(1), records.at(4)}); // "b" and "c"
    QCOMPARE(controller.selectionIndexes(), indexes({1, 2}));

    const auto early =
        TestRecord::make({{QStringLiteral("name"), QStringLiteral("z")}, {QStringLiteral("size"), 0}});
    // Size 0 puts the new object in front, which pushes "b" and "c" from 1 and 2 to 2 and 3. The
    // selection must move with them.
    controller.addObject(early);
    QCOMPARE(names(controller.arrangedObjects()), QStringLiteral("zabcde"));
    QCOMPARE(names(controller.selectedObjects()), QStringLiteral("bc"));

    // Removes one selected object, "b", and one unselected, "a". "c" alone stays selected, at 1 in
    // z c d e.
    controller.removeObjects({records.at(1), records.at(3)});
    QCOMPARE(names(controller.arrangedObjects()), QStringLiteral("zcde"));
    QCOMPARE(controller.selectionIndexes(), indexes({1}));

    // Replacing the whole content keeps the selection of objects found in both: "c" is selected
    // still, now at 0 because its size 3 sorts before 4.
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
    // Five objects have the indexes 0 to 4, so of this range only 4 exists and the rest must be
    // dropped.
    wanted.addIndexesInRange(4, 20);
    controller.setSelectionIndexes(wanted);
    QCOMPARE(controller.selectionIndexes(), indexes({2, 4}));
    // 7 is dropped too, which leaves the selection as it was: the count stays at 1.
    controller.setSelectionIndexes(indexes({2, 4, 7}));
    QCOMPARE(selection.count(), 1);
    controller.setSelectionIndexes(IndexSet());
    QVERIFY(controller.selectedObjects().isEmpty());
    QCOMPARE(selection.count(), 2);
}

void ArrayControllerTest::listenersSeeTheNewStateWhenTold_data()
{
    // Every change here alters the arranged order and keeps "b" and "d" in it, because the test
    // demands a new order and compares the selection as well.
    QTest::addColumn<Change>("change");
    // Each starts from the five sorted by name, "b" and "d" selected.
    QTest::newRow("new sort") << Change([](ArrayController &controller, const auto &) {
        controller.setSortDescriptors({SortDescriptor(QStringLiteral("size"), false)});
    });
    // Hides "a" only, so the selected indexes move from 1 and 3 to 0 and 2.
    QTest::newRow("new filter") << Change([](ArrayController &controller, const auto &) {
        controller.setFilterPredicate(predicate("size > 1"));
    });
    QTest::newRow("new content") << Change([](ArrayController &controller, const auto &records) {
        controller.setContent({records.at(0), records.at(1), records.at(2)});
    });
    QTest::newRow("object added") << Change([](ArrayController &controller, const auto &) {
        controller.addObject(
            TestRecord::make({{QStringLiteral("name"), QStringLiteral("0")}, {QStringLiteral("size"), 0}}));
    });
    QTest::newRow("objects removed") << Change([](ArrayController &controller, const auto &records) {
        controller.removeObjects({records.at(3), records.at(4)}); // "a" and "c"
    });
    QTest::newRow("values changed, arranged again") << Change([](ArrayController &controller, const auto &records) {
        // The new name alone tells the controller nothing. Arranging again moves the record from
        // first to last, giving b c d e z.
        records.at(3)->setValue(QStringLiteral("name"), QStringLiteral("z"));
        controller.rearrangeObjects();
    });
}

// A view that reloads on any of the signals must draw, hit-test and select what the controller
// holds once the call returns, never a half-made state: the arranged objects and the selection
// each listener reads at the moment it is told are the final ones.
void ArrayControllerTest::listenersSeeTheNewStateWhenTold()
{
    QFETCH(Change, change);
    const auto records = items();
    ArrayController controller;
    controller.setContent(objects(records));
    controller.setSortDescriptors({SortDescriptor(QStringLiteral("name"))});
    controller.setSelectedObjects({records.at(1), records.at(0)});
    QCOMPARE(names(controller.selectedObjects()), QStringLiteral("bd"));

    QStringList seen;
    // Takes the signal as auto because the signals may differ in type. The connected lambda has no
    // parameters, so it fits whatever they carry, and it reads the controller at the moment of the
    // signal, not afterwards.
    const auto listen = [&](auto signal, const char *name) {
        QObject::connect(&controller, signal, &controller, [&controller, &seen, name] {
            seen.append(QStringLiteral("%1: %2 [%3]")
                            .arg(QLatin1String(name), names(controller.arrangedObjects()),
                                 names(controller.selectedObjects())));
        });
    };
    listen(&ArrayController::contentChanged, "content");
    listen(&ArrayController::filterPredicateChanged, "filter");
    listen(&ArrayController::sortDescriptorsChanged, "sort");
    listen(&ArrayController::arrangedObjectsChanged, "arranged");
    listen(&ArrayController::selectionIndexesChanged, "selection");

    const QString before = names(controller.arrangedObjects());
    change(controller, records);
    const QString arranged = names(controller.arrangedObjects());
    const QString selected = names(controller.selectedObjects());
    // A change that left the order alone would prove nothing about what listeners see.
    QVERIFY2(arranged != before, qPrintable(arranged));
    // Only the arranged signal is demanded. The selection signal may rightly be absent, as for the
    // new sort, where "d" and "b" take each other's indexes.
    QVERIFY2(std::any_of(seen.cbegin(), seen.cend(), [](const QString &line) { return line.startsWith(QStringLiteral("arranged:")); }),
             qPrintable(seen.join(u'|')));
    const QString expected = QStringLiteral("%1 [%2]").arg(arranged, selected);
    // Cuts the signal's name off each line, so "arranged: bcde [bd]" is compared as "bcde [bd]".
    // Every signal must have shown the final state, whichever came first.
    for (const QString &line : std::as_const(seen))
        QVERIFY2(line.section(QStringLiteral(": "), 1) == expected, qPrintable(line + QStringLiteral(" instead of ") + expected));
}
