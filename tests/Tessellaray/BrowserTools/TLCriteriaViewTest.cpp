/*
 * Checks the criteria editor from stored rows to the predicates they produce. The first tests feed
 * single entries and texts to the conversion and to the input check. The later ones load
 * property-list rows into a TLCriteriaView, work its buttons and fields, and read the result back
 * as a property list or a predicate. Tests that fill an editor set the allowed criteria first,
 * because the rows are matched to them by name. The last two tests compare the choices in the
 * value pop-ups with the ratings and the label menu.
 */
#include "tests/Tessellaray/BrowserTools/TLCriteriaViewTest.h"

#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Values/PropertyList.h"
#include "Tessellaray/Source/BrowserTools/TLBrowseFoldersViewController.h"
#include "Tessellaray/Source/BrowserTools/TLCriteriaView.h"
#include "Tessellaray/Source/BrowserTools/TLCriterionValueView.h"
#include "Tessellaray/Source/BrowserTools/TLCriterionView.h"
#include "Tessellaray/Source/Core/TLLabelMenuDelegate.h"
#include "Tessellaray/Source/Core/TLRating.h"
#include "tests/Tessellaray/Core/InkFixtures.h"

#include <QComboBox>
#include <QDateTimeEdit>
#include <QLineEdit>
#include <QTest>

namespace {

using platform::Predicate;

// Builds one attribute entry for the editor. The type number selects both the value control and
// the way a value becomes a predicate; for example, 4 turns kilobytes into bytes.
QVariantMap allowed(const QString &key, const QString &name, int type)
{
    return {{"key", key}, {"name", name}, {"type", type}};
}

// Four criteria with a separator among them.
QVariantList allowedCriteria()
{
    // The invalid QVariant is the separator. It takes an index in the attribute pop-up, so "File
    // size" is at 3 and "Label" at 4, but it does not count towards the four rows the editor
    // allows.
    return {allowed("name", "Name", 0), allowed("modificationDate", "Modification date", 2), QVariant(),
            allowed("fileSize", "File size", 4), allowed("label", "Label", 6)};
}

// A simple object with a few values, as a browser item answers them.
class Item : public platform::KeyValueCoding
{
public:
    explicit Item(QVariantMap values) : m_values(std::move(values)) {}
    // A key that is not in the map gives an invalid QVariant, so an item needs values only for the
    // attributes a test searches.
    QVariant valueForKey(const QString &key) const override { return m_values.value(key); }

private:
    QVariantMap m_values;
};

} // namespace

void TLCriteriaViewTest::predicateForEntry_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("type");
    // What a rule means depends on the type: 1 is LIKE for text but == for a label. In these rows
    // 51 and 52 are the lower and upper bounds, and 101 and 102 put NOT before the comparison.
    QTest::addColumn<int>("rule");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<bool>("ignoringCase");
    // The predicate's text; empty for no predicate.
    QTest::addColumn<QString>("expected");

    QTest::newRow("text like, ignoring case") << "name" << 0 << 1 << QVariant("a*b") << true
                                              << R"(name LIKE[c] "a*b")";
    QTest::newRow("text not contains") << "notes" << 0 << 102 << QVariant("x") << false
                                       << R"(NOT notes CONTAINS "x")";
    // A text row left empty must give no predicate at all, so that it neither narrows nor widens a
    // search.
    QTest::newRow("empty text") << "name" << 0 << 2 << QVariant("") << true << "";
    QTest::newRow("keywords any like") << "arrangedKeywords" << 1 << 5 << QVariant("sea") << true
                                       << R"(ANY arrangedKeywords LIKE[c] "sea")";
    QTest::newRow("label is") << "label" << 6 << 1 << QVariant(3) << true << "label == 3";
    QTest::newRow("rating at least") << "rating" << 5 << 51 << QVariant(4) << false << "rating >= 4";
    QTest::newRow("number") << "width" << 3 << 52 << QVariant("640") << false << "width <= 640";
    // A plain number is held to the 32-bit maximum instead of wrapping, which could turn a large
    // lower bound into a negative one that everything meets.
    QTest::newRow("number past 32 bits") << "width" << 3 << 51 << QVariant("9999999999999999") << false
                                         << "width >= 2147483647";
    // File sizes are entered in kilobytes and compared in bytes: 2 * 1024 = 2048.
    QTest::newRow("file size in kilobytes") << "fileSize" << 4 << 51 << QVariant("2") << false << "fileSize >= 2048";
    // 2,097,152 KB is 2 GiB: past what 32 bits hold.
    QTest::newRow("file size of 2 GiB") << "fileSize" << 4 << 51 << QVariant("2097152") << false
                                        << "fileSize >= 2147483648";
    // The typed number still fits 64 bits, but 9999999999999999 * 1024 is about 1.02e19, past the
    // signed maximum of about 9.22e18. The product must stop at that maximum and not overflow.
    QTest::newRow("file size of 16 digits") << "fileSize" << 4 << 52 << QVariant("9999999999999999") << false
                                            << "fileSize <= 9223372036854775807";
    // Here the number is already too large for a signed 64-bit integer before it is multiplied, so
    // the conversion of the text has to be bounded as well as the product.
    QTest::newRow("file size of 20 digits") << "fileSize" << 4 << 52 << QVariant("12345678901234567890") << false
                                            << "fileSize <= 9223372036854775807";
    QTest::newRow("kind video") << "supertype" << 7 << 1 << QVariant(3) << true << R"(supertype == "Video")";
    // Tag 3 maps to a kind name, but 4 has none, and a choice without a name gives no predicate.
    QTest::newRow("kind tag 4") << "supertype" << 7 << 1 << QVariant(4) << true << "";
    QTest::newRow("orientation") << "isPortrait" << 8 << 1 << QVariant(1) << true << "isPortrait == YES";
    QTest::newRow("status not") << "available" << 9 << 101 << QVariant(0) << true << "NOT available == 0";
    QTest::newRow("date on or after") << "creationDate" << 2 << 51 << QVariant(86400.0) << true
                                      << R"(creationDate >= CAST(86400.0, "NSDate"))";
    // NaN and values far outside any usable date are dropped, so neither reaches the CAST in the
    // predicate's text.
    QTest::newRow("date not a number") << "creationDate" << 2 << 51 << QVariant(qQNaN()) << true << "";
    QTest::newRow("date out of range") << "creationDate" << 2 << 51 << QVariant(1e300) << true << "";
    // Numbers outside the known rules and types can come from stored rows; they must end in no
    // predicate and not in some default comparison.
    QTest::newRow("unknown operator") << "name" << 0 << 7 << QVariant("a") << true << "";
    QTest::newRow("unknown type") << "name" << 12 << 1 << QVariant("a") << true << "";
}

void TLCriteriaViewTest::predicateForEntry()
{
    QFETCH(QString, key);
    QFETCH(int, type);
    QFETCH(int, rule);
    QFETCH(QVariant, value);
    QFETCH(bool, ignoringCase);
    QFETCH(QString, expected);

    // The conversion is static and takes the entry alone, so it is tested without building an
    // editor. The entry has no name, since only the key, type, rule and value matter here.
    const std::optional<Predicate> predicate = TLCriteriaView::predicateForEntry(
        {{"key", key}, {"type", type}, {"rule", rule}, {"value", value}}, ignoringCase);
    QCOMPARE(predicate ? predicate->toString() : QString(), expected);
}

void TLCriteriaViewTest::inputLimits_data()
{
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");

    QTest::newRow("empty is always valid") << 4 << "" << true;
    QTest::newRow("digits") << 3 << "123" << true;
    QTest::newRow("a letter in a number") << 3 << "12a" << false;
    QTest::newRow("a sign in a file size") << 4 << "-1" << false;
    QTest::newRow("16 digits") << 4 << QString(16, '9') << true;
    // The limit for numbers is 16 digits, one less than this row. The longer values in the
    // predicate rows above can therefore come only from stored data, not from typing.
    QTest::newRow("17 digits") << 4 << QString(17, '9') << false;
    QTest::newRow("128 characters of text") << 0 << QString(128, 'x') << true;
    QTest::newRow("129 characters of text") << 0 << QString(129, 'x') << false;
    QTest::newRow("64 characters of keywords") << 1 << QString(64, 'k') << true;
    QTest::newRow("65 characters of keywords") << 1 << QString(65, 'k') << false;
    // Types whose control is not a text field refuse any non-empty text, even a digit.
    QTest::newRow("a date has no text field") << 2 << "1" << false;
}

void TLCriteriaViewTest::inputLimits()
{
    QFETCH(int, type);
    QFETCH(QString, text);
    QFETCH(bool, valid);

    TLCriteriaView view;
    TLCriterionValueView context(type, &view);
    // The context tells the check which type's limits apply, so a value view of the wanted type is
    // passed along with the text.
    QCOMPARE(view.isPartialStringValid(text, nullptr, nullptr, &context), valid);
    // A context that is not a value view carries no type, so even a harmless "1" is refused.
    QCOMPARE(view.isPartialStringValid(QStringLiteral("1"), nullptr, nullptr, &view), false);
}

void TLCriteriaViewTest::typingIsJudgedByTheField()
{
    TLCriteriaView view;
    view.setAllowedCriteria(allowedCriteria());
    view.setCriteriaWithPropertyListRepresentation({QVariantMap{{"name", "File size"}, {"rule", 51}, {"value", ""}}});
    auto *field = qobject_cast<QLineEdit *>(view.criterionViewAt(0)->valueView()->valueControl());
    QVERIFY(field);
    // The letter is refused on its own and typing goes on after it. Of the 23 digits sent, the
    // first 16 stay: 1, 2, 3 and thirteen 4s.
    QTest::keyClicks(field, QStringLiteral("12x3") + QString(20, '4'));
    QCOMPARE(field->text(), QStringLiteral("123") + QString(13, '4'));
}

void TLCriteriaViewTest::storedFormRoundTrip()
{
    // The rows cover a text, a date as a double, a size as a digit string and a label as a 64-bit
    // integer, so each value type passes through the binary form.
    const QVariantList stored{
        QVariantMap{{"name", "Name"}, {"type", 0}, {"rule", 3}, {"value", "IMG_"}},
        QVariantMap{{"name", "Modification date"}, {"type", 2}, {"rule", 52}, {"value", 7.5e8}},
        QVariantMap{{"name", "File size"}, {"type", 4}, {"rule", 51}, {"value", "4096"}},
        QVariantMap{{"name", "Label"}, {"type", 6}, {"rule", 101}, {"value", qint64(2)}},
    };
    TLCriteriaView view;
    view.setAllowedCriteria(allowedCriteria());
    view.setCriteriaWithPropertyListRepresentation(stored);
    QCOMPARE(view.criteriaCount(), 4);

    // Through the binary file form and back into a second editor.
    const QByteArray data =
        platform::PropertyList::write(view.propertyListRepresentation(), platform::PropertyList::Format::Binary);
    QVERIFY(!data.isEmpty());
    const QVariant read = platform::PropertyList::read(data);
    TLCriteriaView restored;
    restored.setAllowedCriteria(allowedCriteria());
    restored.setCriteriaWithPropertyListRepresentation(read.toList());

    const QVariantList written = restored.propertyListRepresentation();
    QCOMPARE(written.size(), stored.size());
    for (qsizetype i = 0; i < stored.size(); ++i) {
        const QVariantMap expected = stored.at(i).toMap(), actual = written.at(i).toMap();
        // The same keys must come back, neither more nor fewer, so a row read from a file is
        // written again in the same form.
        QCOMPARE(actual.keys(), expected.keys());
        for (const QString &key : expected.keys()) {
            // The date is compared as a number because its text depends on how a double is
            // formatted. The other values are compared as text, since an integer may come back
            // with a different width.
            if (key == "value" && i == 1)
                QCOMPARE(actual.value(key).toDouble(), expected.value(key).toDouble());
            else
                QCOMPARE(actual.value(key).toString(), expected.value(key).toString());
        }
    }
    QCOMPARE(restored.predicateWithConjunction(1, true).toString(),
             view.predicateWithConjunction(1, true).toString());
    // The text fixes the order of the rows and the conversions: 4096 KB becomes 4096 * 1024 =
    // 4194304 bytes, and rule 101 becomes NOT around the equality.
    QCOMPARE(restored.predicateWithConjunction(1, true).toString(),
             QStringLiteral(R"(name BEGINSWITH[c] "IMG_" AND modificationDate <= CAST(7.5e+08, "NSDate"))"
                            R"( AND fileSize >= 4194304 AND NOT label == 2)"));
}

void TLCriteriaViewTest::badStoredCriteriaAreBounded()
{
    // Each of the first five entries is bad in its own way: an unknown name, a string in place of
    // a map, an overlong text, a wrong type with an impossible date, and a number with too many
    // digits.
    QVariantList stored{QVariantMap{{"name", "Nowhere"}, {"type", 0}, {"rule", 1}, {"value", "x"}},
                        QString("not a row"),
                        QVariantMap{{"name", "Name"}, {"type", 0}, {"rule", 2}, {"value", QString(10000, 'n')}},
                        QVariantMap{{"name", "Modification date"}, {"type", 0}, {"rule", 51}, {"value", -1e300}},
                        QVariantMap{{"name", "File size"}, {"rule", 52}, {"value", "12345678901234567890"}}};
    // These rows are valid one by one; only their number is wrong. Three places are taken by then,
    // so just the first of them, with value 0, gets in.
    for (int i = 0; i < 10000; ++i)
        stored.append(QVariantMap{{"name", "Label"}, {"rule", 1}, {"value", i}});

    TLCriteriaView view;
    view.setAllowedCriteria(allowedCriteria());
    view.setCriteriaWithPropertyListRepresentation(stored);
    // The unknown name and the non-row leave nothing; the rows stop at the allowed count.
    QCOMPARE(view.criteriaCount(), view.maxCriteria());
    QCOMPARE(view.maxCriteria(), 4);
    const QVariantList written = view.propertyListRepresentation();
    // Loading cuts a text to the length that typing allows: 10000 characters become 128.
    QCOMPARE(written.at(0).toMap().value("value").toString().size(), 128);
    // The stored type does not override the allowed criterion's.
    QCOMPARE(written.at(1).toMap().value("type").toInt(), 2);
    QVERIFY(qobject_cast<QDateTimeEdit *>(view.criterionViewAt(1)->valueView()->valueControl()));
    // The 20 digits are cut to 16, the same limit as in the field.
    QCOMPARE(written.at(2).toMap().value("value").toString().size(), 16);
    QCOMPARE(written.at(3).toMap().value("value").toInt(), 0);
    // Every row still gives a predicate.
    QCOMPARE(view.subpredicatesIgnoringCase(true).size(), 4);
}

void TLCriteriaViewTest::rowsFollowTheAllowedCriteria()
{
    TLCriteriaView view;
    view.setAllowedCriteria(allowedCriteria());
    QCOMPARE(view.maxCriteria(), 4);
    view.setCriteriaWithPropertyListRepresentation({QVariantMap{{"name", "Modification date"}, {"rule", 51}}});
    // The last remaining row cannot be removed, so the editor is never emptied through its
    // buttons.
    QVERIFY(!view.canRemoveCriterion());
    QVERIFY(!view.criterionViewAt(0)->removeButton()->isEnabled());

    // New rows get the first attribute that no row uses, after the row whose button was pressed.
    view.criterionViewAt(0)->addButton()->click();
    QCOMPARE(view.criterionViewAt(1)->criterion().value("name").toString(), QStringLiteral("Name"));
    // The new row goes in directly below row 0 and pushes "Name" down to row 2. The order is now
    // Modification date, File size, Name.
    view.criterionViewAt(0)->addButton()->click();
    QCOMPARE(view.criterionViewAt(1)->criterion().value("name").toString(), QStringLiteral("File size"));
    QCOMPARE(view.criterionViewAt(1)->criterionPopUp()->currentIndex(), 3);
    view.criterionViewAt(2)->addButton()->click();
    QCOMPARE(view.criteriaCount(), 4);
    QCOMPARE(view.criterionViewAt(3)->criterion().value("name").toString(), QStringLiteral("Label"));
    for (int row = 0; row < 4; ++row) {
        QVERIFY(!view.criterionViewAt(row)->addButton()->isEnabled());
        QVERIFY(view.criterionViewAt(row)->removeButton()->isEnabled());
    }
    // Clicking a disabled button does nothing, so the count stays at the limit.
    view.criterionViewAt(3)->addButton()->click();
    QCOMPARE(view.criteriaCount(), 4);

    // Removing a row frees its attribute for the next new one; with all used, the first.
    view.criterionViewAt(1)->removeButton()->click();
    QCOMPARE(view.criteriaCount(), 3);
    QCOMPARE(view.firstUnusedCriterionIndex(), 3);
    QVERIFY(view.criterionViewAt(0)->addButton()->isEnabled());
    // With no sender there is no row to insert after, so the new one goes to the end, at index 3.
    view.addCriterion(nullptr);
    QCOMPARE(view.criterionViewAt(3)->criterion().value("name").toString(), QStringLiteral("File size"));
    QCOMPARE(view.firstUnusedCriterionIndex(), 0);

    // Choosing another attribute gives the row that kind's value control.
    view.criterionViewAt(3)->criterionPopUp()->setCurrentIndex(0);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the test
    // sends it by hand. "Name" is already used in row 1; choosing an attribute twice is allowed,
    // and only new rows look for an unused one.
    Q_EMIT view.criterionViewAt(3)->criterionPopUp()->activated(0);
    QCOMPARE(view.criterionViewAt(3)->criterion().value("key").toString(), QStringLiteral("name"));
    QVERIFY(qobject_cast<QLineEdit *>(view.criterionViewAt(3)->valueView()->valueControl()));
    QCOMPARE(view.criterionViewAt(3)->valueView()->kind(), TLCriterionValueView::Text);
}

void TLCriteriaViewTest::conjunctionCombinesTheRows()
{
    TLCriteriaView view;
    view.setAllowedCriteria(allowedCriteria());
    view.setCriteriaWithPropertyListRepresentation(
        {QVariantMap{{"name", "Name"}, {"rule", 2}, {"value", "beach"}},
         QVariantMap{{"name", "File size"}, {"rule", 51}, {"value", "3000000"}},
         QVariantMap{{"name", "Label"}, {"rule", 1}, {"value", 2}}});
    // 4 GiB against a bound of 3000000 KB, or 3072000000 bytes: both are past the signed 32-bit
    // range, so a comparison in 32 bits would fail here.
    const Item bigBeach({{"name", "Beach.jpg"}, {"fileSize", qint64(4) << 30}, {"label", 2}});
    const Item smallBeach({{"name", "beach-small.jpg"}, {"fileSize", 1024}, {"label", 2}});
    const Item other({{"name", "city.jpg"}, {"fileSize", 10}, {"label", 0}});

    const Predicate all = view.predicateWithConjunction(1, true);
    QVERIFY(all.evaluate(bigBeach));
    // The name and the label match, but 1024 bytes is below the size bound, and under AND one
    // failing row is enough.
    QVERIFY(!all.evaluate(smallBeach));
    // With case respected, "Beach.jpg" does not contain "beach".
    QVERIFY(!view.predicateWithConjunction(1, false).evaluate(bigBeach));
    const Predicate any = view.predicateWithConjunction(0, true);
    QVERIFY(any.evaluate(smallBeach));
    QVERIFY(!any.evaluate(other));

    // Rows that give no predicate: AND matches everything, OR nothing.
    TLCriteriaView empty;
    empty.setAllowedCriteria(allowedCriteria());
    empty.setCriteriaWithPropertyListRepresentation({QVariantMap{{"name", "Name"}, {"rule", 2}, {"value", ""}}});
    // Both results follow from combining an empty list: AND has nothing that fails, OR has nothing
    // that holds.
    QVERIFY(empty.predicateWithConjunction(1, true).evaluate(other));
    QVERIFY(!empty.predicateWithConjunction(0, true).evaluate(other));
}

void TLCriteriaViewTest::ratingChoicesAreReadable()
{
    // Each rating shows as stars wider than the icon-sized speck its picture would shrink to,
    // in the criteria editor and in the browse-folders options alike.
    TLCriterionValueView criterion(TLCriterionValueView::Rating, nullptr);
    TLBrowseFoldersViewController folders;
    for (QComboBox *popUp : {qobject_cast<QComboBox *>(criterion.valueControl()), folders.ratingPopUp()}) {
        QVERIFY(popUp);
        // Entries 1 to 5 are the ratings, each at the index equal to its value, so the loop below
        // can use the index as the rating.
        QCOMPARE(popUp->count(), 6);
        const int icon = popUp->iconSize().width();
        for (int index = 1; index <= 5; ++index) {
            QCOMPARE(popUp->itemData(index).toInt(), index);
            QCOMPARE(popUp->itemData(index, Qt::AccessibleTextRole).toString(), TLRating::nameForRating(index));
            const int ink = tl::test::inkColumnsOfChoice(popUp, index);
            // The bound scales with the pop-up's own icon size, which depends on the style: with
            // icons 16 wide, a choice must cover more than 32 columns.
            QVERIFY2(ink > 2 * icon, qPrintable(QStringLiteral("rating %1: %2 columns").arg(index).arg(ink)));
        }
    }
}

void TLCriteriaViewTest::labelChoicesFollowTheLabelMenu()
{
    // The Label menu's items, as its delegate makes them.
    platform::Menu menu(QStringLiteral("Label"));
    TLLabelMenuDelegate delegate(&menu);
    QStringList inMenu;
    // The delegate fills one item at a time, so a fresh item is passed for each index and only its
    // title is kept.
    for (int index = 0; index < delegate.numberOfItemsInMenu(&menu); ++index) {
        platform::MenuItem item;
        delegate.updateItem(&menu, &item, index);
        inMenu.append(item.title());
    }
    TLCriterionValueView criterion(TLCriterionValueView::Label, nullptr);
    const auto *popUp = qobject_cast<QComboBox *>(criterion.valueControl());
    QVERIFY(popUp);
    QStringList inPopUp;
    // Entry 0 of the pop-up has no counterpart in the menu, so the comparison starts at 1.
    for (int index = 1; index < popUp->count(); ++index)
        inPopUp.append(popUp->itemText(index));
    QCOMPARE(inPopUp, inMenu);
}
