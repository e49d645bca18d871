/*
 * Tests how file tags and their colour labels are read from and written to a metadata attribute.
 * Tests put property lists into the attribute of one scratch file with store(), let
 * TLTagCollection or TLLabel work on it, and compare the result through stored() or the raw bytes.
 * An entry is a name, optionally followed by a line break and a colour number from 0 to 7. A
 * TLTagCollection holds what it last read, so tests reload it after the file changes. The last
 * test answers the alert through a responder.
 */
#include "tests/Tessellaray/Core/TLTagCollectionTest.h"

#include "Platform/Values/PropertyList.h"
#include "Platform/Windows/Alert.h"
#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Core/TLMetadata.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLTagCollection.h"
#include "tests/Tessellaray/Core/FileFixtures.h"

#include <QRandomGenerator>
#include <QTest>

using platform::PropertyList;

namespace {

// A binary tag list ["Work\n6", a] where a holds the next array twice, `levels` deep: a few
// bytes that unfold into 2^levels entries. One-byte offsets and references.
QByteArray doublingTagAttribute(int levels)
{
    // Object 0 is the outer list and object 1 the tag; the nested arrays start at object 2.
    QList<QByteArray> objects{QByteArray::fromHex("a20102"), QByteArray("\x56Work\n6")};
    for (int i = 0; i < levels; ++i)
        objects.append(QByteArray::fromHex("a2") + QByteArray(2, char(i + 3)));
    objects.append(QByteArray::fromHex("1007"));
    QByteArray data("bplist00");
    QByteArray offsets;
    for (const QByteArray &object : objects) {
        // Noted before the object is added, so it is where the object starts. It is a single byte,
        // so the objects must end below 256; 30 levels end at 110.
        offsets.append(char(data.size()));
        data += object;
    }
    const auto tableOffset = char(data.size());
    data += offsets;
    // The 32-byte trailer: sizes of offsets and references, object count, top object 0 and the
    // place of the offset table.
    data += QByteArray(6, '\0') + QByteArray::fromHex("0101") + QByteArray(7, '\0') + char(objects.size())
            + QByteArray(15, '\0') + tableOffset;
    return data;
}

} // namespace

// All tests use the same path, so the attribute is removed first to keep one test's tags from the
// next.
void TLTagCollectionTest::init()
{
    m_path = tl::test::makeFile(m_folder.filePath(QStringLiteral("photo.jpg")));
    TLMetadata::removeMetadataForKey(TLTagCollection::attributeName, m_path);
    TL_REQUIRE_ATTRIBUTES(m_path);
}

// Writes the attribute without TLTagCollection, so entries it would not produce itself can be set
// up too.
void TLTagCollectionTest::store(const QVariant &tags)
{
    QVERIFY(TLMetadata::setMetadata(PropertyList::write(tags, PropertyList::Format::Binary),
                                    TLTagCollection::attributeName, m_path));
}

// A missing attribute and an empty list both come back empty; tests that care about the difference
// ask TLMetadata.
QVariantList TLTagCollectionTest::stored() const
{
    const std::optional<QByteArray> bytes = TLMetadata::metadataForKey(TLTagCollection::attributeName, m_path);
    return bytes ? PropertyList::read(*bytes).toList() : QVariantList();
}

void TLTagCollectionTest::groupsTagsByColour()
{
    store(QVariantList{QStringLiteral("Work\n6"), QStringLiteral("Home\n4"), QStringLiteral("Urgent\n6"),
                       QStringLiteral("Plain")});
    const TLTagCollection tags(m_path);
    // Groups come in order of colour number although a red tag is first in the file; names inside
    // a group keep file order. "Plain" has no colour and so no group.
    const QList<TLTagGroup> expected = {{4, {QStringLiteral("Home")}},
                                        {6, {QStringLiteral("Work"), QStringLiteral("Urgent")}}};
    QCOMPARE(tags.tags(), expected);
    QCOMPARE(tags.labels(), (QList<int>{4, 6}));
    QCOMPARE(tags.lastLabel(), qint8(6));
    QCOMPARE(tags.tagsWithLabel(6), std::optional<QStringList>({QStringLiteral("Work"), QStringLiteral("Urgent")}));
    QVERIFY(!tags.tagsWithLabel(2).has_value());
    // The names alone, by contrast, keep the file's order and include the uncoloured tag.
    QCOMPARE(TLTagCollection::tagNamesForFileAtPath(m_path),
             std::optional<QStringList>({QStringLiteral("Work"), QStringLiteral("Home"), QStringLiteral("Urgent"),
                                         QStringLiteral("Plain")}));
    QVERIFY(TLTagCollection(m_folder.filePath(QStringLiteral("untagged"))).tags().isEmpty());
}

void TLTagCollectionTest::labelIsTheLastColouredTag()
{
    QCOMPARE(TLLabel::labelForFileAtPath(m_path), qint8(0));
    // Neither an explicit colour 0 nor a missing colour counts, so the label is 4 from the first
    // entry.
    store(QVariantList{QStringLiteral("Home\n4"), QStringLiteral("Grey-ish\n0"), QStringLiteral("Note")});
    QCOMPARE(TLLabel::labelForFileAtPath(m_path), qint8(4));
    QCOMPARE(TLLabel::labelForFileAtPath(QString()), qint8(0));
    QCOMPARE(TLLabel::nameForLabel(6), QStringLiteral("Red"));
    // Labels run from 0 to 7, so 8 and -1 have no name.
    QVERIFY(TLLabel::nameForLabel(8).isNull());
    QVERIFY(TLLabel::nameForLabel(-1).isNull());
    QVERIFY(TLLabel::colorForLabel(2).isValid());
    // Label 0 means no label and is fully transparent.
    QCOMPARE(TLLabel::colorForLabel(0).alpha(), 0);
}

void TLTagCollectionTest::applyingLabelsAddsAndRemovesTags()
{
    store(QVariantList{QStringLiteral("Note")});
    TLTagCollection tags(m_path);
    // The result tells what was done: 1 for a label added, -1 for one removed, 0 for no change.
    QCOMPARE(tags.applyLabel(6, m_path), 1);
    QCOMPARE(stored(), (QVariantList{QStringLiteral("Note"), QStringLiteral("Red\n6")}));
    // Reloads the collection, so the next applyLabel() sees the red tag just written and removes
    // it.
    tags.updateWithFileAtPath(m_path);
    QCOMPARE(TLLabel::labelForFileAtPath(m_path), qint8(6));

    // Removing the red label removes every red tag's name, here the label's own.
    QCOMPARE(tags.applyLabel(6, m_path), -1);
    QCOMPARE(stored(), (QVariantList{QStringLiteral("Note")}));
    tags.updateWithFileAtPath(m_path);
    QVERIFY(!tags.containsLabel(6));

    // Several red tags go together; the last tag gone removes the attribute.
    store(QVariantList{QStringLiteral("Work\n6"), QStringLiteral("Urgent\n6")});
    tags.updateWithFileAtPath(m_path);
    QCOMPARE(tags.applyLabel(6, m_path), -1);
    // Checked on the attribute itself, since stored() would also be empty for an empty list left
    // behind.
    QVERIFY(!TLMetadata::metadataForKey(TLTagCollection::attributeName, m_path).has_value());

    // A file that cannot carry tags changes nothing.
    QCOMPARE(TLTagCollection().applyLabel(2, m_folder.filePath(QStringLiteral("missing"))), 0);
    // 9 is not a label, so a writable file is left alone as well.
    QCOMPARE(TLTagCollection().applyLabel(9, m_path), 0);
}

void TLTagCollectionTest::rewritingKeepsEntriesWeDoNotUnderstand()
{
    // A number, a dictionary and a string with a second line break are not valid tags, but they
    // must survive in place with the new tag added at the end.
    const QVariantList original = {QStringLiteral("Untagged"), qint64(42), QStringLiteral("Odd\n6\nextra"),
                                   QVariantMap{{QStringLiteral("k"), true}}, QStringLiteral("Home\n4")};
    store(original);
    QCOMPARE(TLTagCollection(m_path).applyLabel(2, m_path), 1);
    QCOMPARE(stored(), QVariantList(original) << QStringLiteral("Green\n2"));

    // A damaged attribute is left alone rather than overwritten.
    QVERIFY(TLMetadata::setMetadata(QByteArray("bplist00garbage"), TLTagCollection::attributeName, m_path));
    // The result 0 and the unchanged bytes belong together: a list that cannot be read must not be
    // replaced by one holding only the new tag.
    QCOMPARE(TLTagCollection().applyLabel(2, m_path), 0);
    QCOMPARE(TLMetadata::metadataForKey(TLTagCollection::attributeName, m_path),
             std::optional<QByteArray>("bplist00garbage"));

    // So is a list whose shared parts would unfold into 2^30 entries when written back.
    const QByteArray unfolding = doublingTagAttribute(30);
    // 30 levels take 175 bytes, so the size of the attribute gives no hint of how far it unfolds.
    QVERIFY(unfolding.size() < 200);
    QVERIFY(TLMetadata::setMetadata(unfolding, TLTagCollection::attributeName, m_path));
    QCOMPARE(TLTagCollection().applyLabel(2, m_path), 0);
    QCOMPARE(TLMetadata::metadataForKey(TLTagCollection::attributeName, m_path), std::optional<QByteArray>(unfolding));
    // The list does contain a well-formed "Work" tag, but reading refuses the attribute as a
    // whole.
    QVERIFY(TLTagCollection(m_path).tags().isEmpty());
}

void TLTagCollectionTest::damagedAttributesGiveNoTags_data()
{
    QTest::addColumn<QByteArray>("bytes");
    const QByteArray good = PropertyList::write(QVariantList{QStringLiteral("Work\n6"), QStringLiteral("Home\n4")},
                                                PropertyList::Format::Binary);
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("truncated") << good.left(good.size() - 5);
    QTest::newRow("dictionary") << PropertyList::write(QVariantMap{{QStringLiteral("a"), 1}}, PropertyList::Format::Binary);
    QTest::newRow("colour out of range") << PropertyList::write(QVariantList{QStringLiteral("X\n99")}, PropertyList::Format::Binary);
    // The fixed seed gives the same mutations on each run, so a failing row can be run again by
    // its name.
    QRandomGenerator random(136);
    for (int i = 0; i < 30; ++i) {
        // Starts from the good bytes each time. Up to three bytes differ, as positions may repeat
        // or a value may stay the same.
        QByteArray mutated = good;
        for (int j = 0; j < 3; ++j)
            mutated[random.bounded(int(mutated.size()))] = char(random.bounded(256));
        QTest::addRow("mutated %d", i) << mutated;
    }
}

void TLTagCollectionTest::damagedAttributesGiveNoTags()
{
    QFETCH(QByteArray, bytes);
    QVERIFY(TLMetadata::setMetadata(bytes, TLTagCollection::attributeName, m_path));
    const TLTagCollection tags(m_path);
    const bool mutated = QString(QTest::currentDataTag()).startsWith(QLatin1String("mutated"));
    // Mutations may still decode; whatever comes out keeps to the colours 0 to 7.
    if (!mutated)
        QVERIFY(tags.tags().isEmpty());
    for (const TLTagGroup &group : tags.tags())
        QVERIFY(group.number >= 0 && group.number <= 7);
    // The label lookup must also cope with these bytes, without returning a negative number.
    QVERIFY(TLLabel::labelForFileAtPath(m_path) >= 0);
}

// A mask has one bit per label number, so label n is matched by bit n.
void TLTagCollectionTest::labelMasksAndComparisons()
{
    TLTagCollection green;
    green.setTags({{2, {QStringLiteral("Green")}}});
    TLTagCollection red;
    red.setTags({{6, {QStringLiteral("Red")}}, {6, {QStringLiteral("Again")}}});
    // 2147483652 is 0x80000004, bits 31 and 2. Green is label 2 and matches; red would need bit 6,
    // which is 64.
    QVERIFY(green.containsAnyUnorderedLabels(2147483652));
    QVERIFY(!red.containsAnyUnorderedLabels(2147483652));
    QVERIFY(!TLTagCollection().containsAnyUnorderedLabels(0xFF));

    TLTagCollection both;
    both.setTags({{6, {QStringLiteral("Red")}}, {2, {QStringLiteral("Green")}}});
    TLTagCollection bothReversed;
    bothReversed.setTags({{2, {QStringLiteral("Work")}}, {6, {QStringLiteral("Red")}}});
    // Label equality ignores order and names, so 6, 2 equals 2, 6. Full equality fails here
    // because green is named "Green" in one and "Work" in the other.
    QVERIFY(both.hasEqualLabelsTo(bothReversed));
    QVERIFY(!both.isEqualToTagCollection(bothReversed));
    QVERIFY(both.isEqualToTagCollection(both));
    // Sharing one label is not enough; the sets must be the same.
    QVERIFY(!both.hasEqualLabelsTo(green));
}

void TLTagCollectionTest::asksBeforeRemovingRelatedTags()
{
    QStringList asked;
    bool tick = false;
    int answer = platform::Alert::FirstButtonReturn + 1; // Cancel
    QStringList buttons;
    // Answers in place of a user and records the question. It refers to local variables, so it is
    // removed at the end of the test.
    platform::Alert::setTestResponder([&](platform::Alert &alert) {
        asked.append(alert.informativeText);
        buttons = alert.buttons();
        // The box can be ticked only on an alert that shows it.
        alert.suppressionButtonChecked = alert.showsSuppressionButton && tick;
        return answer;
    });
    TLPreferences::setBool(false, SuppressFileTagWarning);

    // Adding a label, or removing the label's own single tag, goes ahead without a question.
    store(QVariantList{QStringLiteral("Red\n6")});
    QVERIFY(TLTagCollection(m_path).shouldApplyLabel(2, m_path));
    QVERIFY(TLTagCollection(m_path).shouldApplyLabel(6, m_path));
    QVERIFY(asked.isEmpty());

    store(QVariantList{QStringLiteral("Work\n6"), QStringLiteral("Red\n6"), QStringLiteral("Urgent\n6")});
    QVERIFY(!TLTagCollection(m_path).shouldApplyLabel(6, m_path));
    // "Red" is the label's own name, so only the other two red tags are listed as related.
    QCOMPARE(asked, QStringList{QStringLiteral("Removing the label \u201cRed\u201d will also remove these related tags "
                                               "from the file:\n\n\tWork\n\tUrgent")});
    QCOMPARE(buttons, (QStringList{QStringLiteral("Remove"), QStringLiteral("Cancel")}));
    QVERIFY(!TLPreferences::boolForKey(SuppressFileTagWarning));

    // Remove, with the box ticked: yes, and never asked again.
    answer = platform::Alert::FirstButtonReturn;
    tick = true;
    QVERIFY(TLTagCollection(m_path).shouldApplyLabel(6, m_path));
    QVERIFY(TLPreferences::boolForKey(SuppressFileTagWarning));
    // Back to Cancel: if the question were still asked, the next call would return false. The
    // count of 2 confirms that no third alert came.
    answer = platform::Alert::FirstButtonReturn + 1;
    QVERIFY(TLTagCollection(m_path).shouldApplyLabel(6, m_path));
    QCOMPARE(asked.size(), 2);

    platform::Alert::setTestResponder({});
    // The preference outlives this test, so it goes back to its default.
    TLPreferences::restoreDefaultValueForKey(SuppressFileTagWarning);
}
