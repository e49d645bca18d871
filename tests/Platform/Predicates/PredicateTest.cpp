/*
 * Pins down the predicate language from text to tree to result. Table rows are read with
 * fromString and then either written back, to compare with the canonical text, or evaluated
 * against one sample record. Other tests start from trees built in code, from stored text held to
 * allowed key paths and a length limit, and from formats whose arguments must stay plain
 * constants. Each kind of bad input has its expected outcome: unreadable text gives no predicate
 * and an error message, while a comparison refused in code becomes FALSEPREDICATE.
 */
#include "tests/Platform/Predicates/PredicateTest.h"

#include "Platform/Predicates/Predicate.h"
#include "Platform/Predicates/PredicateParser.h"
#include "tests/Platform/Predicates/TestRecord.h"
#include "tests/Support/PreconditionFailures.h"

#include <QDateTime>
#include <QTest>

using platform::Predicate;
using platform::PredicateParser;
using Op = platform::Predicate::Operator;

namespace {

Predicate parsed(const QString &text)
{
    // If the text cannot be read, the reason goes to the test log and FALSEPREDICATE stands in for
    // it. Two unreadable texts would therefore be equal, and a check that they differ would fail.
    QString error;
    const std::optional<Predicate> predicate = Predicate::fromString(text, &error);
    if (!predicate)
        qWarning("%s", qPrintable(error));
    return predicate.value_or(Predicate::falsePredicate());
}

QDateTime utc(const char *text)
{
    // The format keeps the milliseconds, which the date tests depend on.
    return QDateTime::fromString(QLatin1String(text), Qt::ISODateWithMs).toUTC();
}

// A browser item's kind of record: names, notes with accents, numbers, a flag, dates and a
// to-many relationship of keywords.
TestRecord item()
{
    // The numbers come as int, qint64 and double so that comparisons must work across types. There
    // is no "missing" key, because rows use that name for an absent value.
    return TestRecord(QVariantMap{
        {QStringLiteral("name"), QStringLiteral("Photo 10.JPG")},
        {QStringLiteral("notes"), QStringLiteral("Café crème at the beach")},
        {QStringLiteral("fileSize"), 2048},
        {QStringLiteral("rating"), qint64(3)},
        {QStringLiteral("ratio"), 1.5},
        {QStringLiteral("duplicate"), true},
        {QStringLiteral("creationDate"), utc("2020-05-01T12:00:00.250Z")},
        {QStringLiteral("keywords"),
         QVariantList{QVariantMap{{QStringLiteral("name"), QStringLiteral("Beach")}},
                      QVariantMap{{QStringLiteral("name"), QStringLiteral("sea*")}}}},
        {QStringLiteral("arrangedKeywords"), QStringList{QStringLiteral("Beach"), QStringLiteral("sea*")}},
        {QStringLiteral("emptyList"), QVariantList{}},
    });
}

} // namespace

void PredicateTest::canonicalTextRoundTrips_data()
{
    QTest::addColumn<QString>("text");

    // The text doubles as the row's name. It is decoded as UTF-8 because some rows hold accents
    // and a character outside the 16-bit range.
    const auto row = [](const char *text) { QTest::newRow(text) << QString::fromUtf8(text); };
    row("name == \"x\"");
    row("name != \"x\"");
    row("fileSize < 10");
    row("fileSize <= -10");
    row("ratio > 2.5");
    // The ".0" must survive writing: without it the constant would read back as an integer, which
    // is a different tree.
    row("ratio >= 2.0");
    row("ratio == 1e+20");
    // The closest double above 1. It takes 17 significant digits, so writing fewer would read back
    // as another number.
    row("ratio == 1.0000000000000002");
    row("name CONTAINS[c] \"x\"");
    row("name BEGINSWITH[d] \"x\"");
    row("name ENDSWITH[cd] \"x\"");
    row("name LIKE \"a*b?\"");
    row("label IN {1, \"two\", 3.5, NIL, YES}");
    row("label IN {}");
    row("duplicate == YES");
    row("duplicate != NO");
    row("notes == NIL");
    row("name CONTAINS[c] \"x\" AND ANY keywords.name == \"y\"");
    row("ANY arrangedKeywords LIKE[c] \"a*\"");
    row("NOT name == \"x\"");
    row("NOT NOT name == \"x\"");
    // The brackets are needed, as NOT would otherwise take only the first comparison.
    row("NOT (a == 1 OR b == 2)");
    // The brackets hold a nested AND. Dropping them would give one AND of three parts, equal in
    // result but not as a tree.
    row("a == 1 AND (b == 2 AND c == 3)");
    row("(a == 1 AND b == 2) OR c == 3 OR NOT (d == 4 AND e == 5)");
    row("TRUEPREDICATE");
    row("FALSEPREDICATE");
    row("a == 1 OR TRUEPREDICATE");
    row("browserItems.@count == 0");
    // "#" lets a word of the language, here LIKE or IN, serve as a key.
    row("#like == 1 AND keywords.#in == 2");
    row("name == \"quote \\\" backslash \\\\ line \\n tab \\t return \\r bell \\u0007\"");
    row("name == \"ünïcödé ✓ 𝄞\"");
    // Dates are written as seconds from the start of 2001 in UTC, as NSDate counts them, with
    // fractions for parts of a second and negative numbers for earlier dates.
    row("creationDate >= CAST(0.5, \"NSDate\")");
    row("creationDate < CAST(-978307200.0, \"NSDate\")");
    // The largest unsigned 64-bit integer, which neither a signed integer nor a double can hold
    // exactly.
    row("size == 18446744073709551615");
}

void PredicateTest::canonicalTextRoundTrips()
{
    QFETCH(QString, text);

    QString error;
    const std::optional<Predicate> predicate = Predicate::fromString(text, &error);
    QVERIFY2(predicate, qPrintable(error));
    // The text must come back character by character. The next check reads the written text again
    // and compares trees, so nothing the text leaves out can go unnoticed.
    QCOMPARE(predicate->toString(), text);
    QVERIFY(*Predicate::fromString(predicate->toString()) == *predicate);
}

void PredicateTest::otherSpellingsReadToCanonicalText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("canonical");

    QTest::newRow("single quotes, =") << "name = 'it\\'s \\u00e9'"
                                      << "name == \"it's é\"";
    // NOT covers the whole comparison that follows it: "!c =< 3" means NOT (c <= 3).
    QTest::newRow("symbols") << "a = 1 && b <> 2 || !c =< 3"
                             << "(a == 1 AND b != 2) OR NOT c <= 3";
    QTest::newRow("lower-case words") << "any keywords.name like[C] 'x' and not name contains 'y'"
                                      << "ANY keywords.name LIKE[c] \"x\" AND NOT name CONTAINS \"y\"";
    QTest::newRow("SOME, TRUE, null") << "SOME a == TRUE OR b == null OR c => 1"
                                      << "ANY a == YES OR b == NIL OR c >= 1";
    // The brackets in the canonical text are not required for reading; they show which operator
    // took "b == 2".
    QTest::newRow("AND binds before OR") << "a == 1 OR b == 2 AND c == 3"
                                         << "a == 1 OR (b == 2 AND c == 3)";
    // Brackets around a single comparison add nothing to the tree, so they vanish on writing.
    QTest::newRow("redundant brackets") << "((a == 1)) AND (((b == 2)))"
                                        << "a == 1 AND b == 2";
    QTest::newRow("spaces and signs") << "  a==+1   AND b>=-2.50  "
                                      << "a == 1 AND b >= -2.5";
}

void PredicateTest::otherSpellingsReadToCanonicalText()
{
    QFETCH(QString, text);
    QFETCH(QString, canonical);

    QString error;
    const std::optional<Predicate> predicate = Predicate::fromString(text, &error);
    QVERIFY2(predicate, qPrintable(error));
    QCOMPARE(predicate->toString(), canonical);
}

void PredicateTest::builtPredicatesRoundTrip()
{
    const Predicate a = Predicate::comparison(QStringLiteral("a"), Op::Equal, 1);
    const Predicate b = Predicate::comparison(QStringLiteral("b"), Op::Equal, 2);
    const Predicate c = Predicate::comparison(QStringLiteral("c"), Op::Equal, 3);
    // Covers what is easily lost on the way through text: how joins nest, dates far from 2001 with
    // milliseconds, very small reals, an integer one above the signed 64-bit limit, control
    // characters, and a key named like the IN operator.
    const QList<Predicate> predicates{
        Predicate::andPredicate({a, b, c}),
        Predicate::andPredicate({a, Predicate::andPredicate({b, c})}),
        Predicate::andPredicate({Predicate::andPredicate({a, b}), c}),
        Predicate::orPredicate({a, Predicate::notPredicate(Predicate::andPredicate({b, c}))}),
        Predicate::notPredicate(Predicate::truePredicate()),
        Predicate::comparison(QStringLiteral("d"), Op::Less, utc("2026-12-15T06:29:05.123Z")),
        Predicate::comparison(QStringLiteral("d"), Op::Less, utc("1600-02-29T23:59:59.999Z")),
        Predicate::comparison(QStringLiteral("d"), Op::Less, utc("9999-12-31T23:59:59.999Z")),
        Predicate::comparison(QStringLiteral("r"), Op::Equal, 0.1),
        Predicate::comparison(QStringLiteral("r"), Op::Equal, -123456.789e-300),
        Predicate::comparison(QStringLiteral("r"), Op::Equal, 3.0f),
        Predicate::comparison(QStringLiteral("u"), Op::Equal, quint64(1) << 63),
        Predicate::comparison(QStringLiteral("s"), Op::Equal, QString(QChar(0)) + QChar(0x1f) + QChar(0x7f)),
        Predicate::comparison(QStringLiteral("s"), Op::Equal, QString()),
        Predicate::comparison(QStringLiteral("in"), Op::In,
                              QStringList{QStringLiteral("x"), QStringLiteral("y")}),
        Predicate::comparison(QStringLiteral("k"), Op::Like, QStringLiteral("*"), Predicate::Options(),
                              Predicate::Modifier::Any),
    };
    for (const Predicate &predicate : predicates) {
        QString error;
        const std::optional<Predicate> read = Predicate::fromString(predicate.toString(), &error);
        QVERIFY2(read, qPrintable(predicate.toString() + QLatin1String(": ") + error));
        // Compares trees, not texts, so a constant that changed type or lost a digit is caught.
        QVERIFY2(*read == predicate, qPrintable(predicate.toString()));
    }
    // The three ways of joining a, b and c are three different trees and texts.
    QVERIFY(!(predicates.at(0) == predicates.at(1)));
    QVERIFY(!(predicates.at(1) == predicates.at(2)));
    // Joining from the left gives the same result as a flat AND, yet the brackets stay to keep the
    // tree.
    QCOMPARE(predicates.at(2).toString(), QStringLiteral("(a == 1 AND b == 2) AND c == 3"));
    // An integer and a real of the same value are different constants of the tree.
    QVERIFY(!(parsed(QStringLiteral("a == 1")) == parsed(QStringLiteral("a == 1.0"))));
}

void PredicateTest::evaluation_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("expected");

    // The expected value is the result for the record built by item().
    const auto row = [](const char *text, bool expected) {
        QTest::newRow(text) << QString::fromUtf8(text) << expected;
    };
    // LIKE: the whole string, "*" any run, "?" one character, case only with [c].
    row("name LIKE \"*.JPG\"", true);
    row("name LIKE \"*.jpg\"", false);
    row("name LIKE[c] \"*.jpg\"", true);
    // "?" takes the "1" of "10" here. In the next row it would have to take both digits, so that
    // one fails.
    row("name LIKE \"Photo ?0.JPG\"", true);
    row("name LIKE \"Photo ?.JPG\"", false);
    row("name LIKE \"Photo\"", false);
    // Each "*" must be free to stop at any place: the two "o" of "Photo" and then the "1" are
    // found in turn.
    row("name LIKE \"*o*o*1*\"", true);
    row("name LIKE \"**\"", true);
    // The final "G" is left over, and a pattern has to cover the whole string.
    row("name LIKE \"Photo 10.JP\"", false);
    row("name LIKE \"[a-z]*\"", false); // no other pattern characters
    // CONTAINS, BEGINSWITH, ENDSWITH with case and diacritic options.
    row("name CONTAINS \"photo\"", false);
    row("name CONTAINS[c] \"photo\"", true);
    row("notes CONTAINS \"creme\"", false);
    row("notes CONTAINS[d] \"creme\"", true);
    // [d] sets aside accents only. Capitals still differ until [c] joins it in the next row.
    row("notes CONTAINS[d] \"CREME\"", false);
    row("notes CONTAINS[cd] \"CAFE CREME\"", true);
    row("notes BEGINSWITH[c] \"café\"", true);
    row("notes ENDSWITH \"beach\"", true);
    row("notes ENDSWITH \"Beach\"", false);
    row("name == \"photo 10.jpg\"", false);
    row("name ==[c] \"photo 10.jpg\"", true);
    // "Photo 1" is the beginning of "Photo 10.JPG", and the shorter string comes first.
    row("name > \"Photo 1\"", true);
    // Strings order character by character, not by the numbers in them: "1" comes before "2",
    // although 10 is more than 2.
    row("name <[c] \"photo 2\"", true);
    // ANY over a to-many path; a list without ANY answers CONTAINS by membership.
    row("ANY keywords.name == \"Beach\"", true);
    row("ANY keywords.name == \"beach\"", false);
    row("ANY keywords.name ==[c] \"beach\"", true);
    row("ANY keywords.name LIKE \"s*\"", true);
    row("ANY keywords.name == \"Mountain\"", false);
    row("NOT ANY keywords.name == \"Mountain\"", true);
    row("ANY arrangedKeywords BEGINSWITH[c] \"be\"", true);
    // With no elements there is none that could match, so ANY is false whatever the comparison.
    row("ANY emptyList == 1", false);
    // A missing value gives ANY no element to test, not one NIL element. Without ANY the same
    // comparison is true, as a later row shows.
    row("ANY missing == NIL", false);
    row("arrangedKeywords CONTAINS \"Beach\"", true);
    // In a list CONTAINS looks for a whole element; "Bea" is only part of one.
    row("arrangedKeywords CONTAINS \"Bea\"", false);
    row("keywords.@count == 2", true);
    row("emptyList.@count == 0", true);
    row("missing.@count == 0", true);
    // Numbers by value whatever their type; flags as 0 and 1.
    row("fileSize >= 2048", true);
    row("fileSize > 2048", false);
    row("fileSize == 2048.0", true);
    // Fails if the real were cut to an integer, because 2048 < 2048 is false.
    row("fileSize < 2048.5", true);
    row("ratio > 1", true);
    row("rating IN {1, 3}", true);
    row("rating IN {1, 2}", false);
    row("rating IN {}", false);
    row("duplicate == YES", true);
    row("duplicate == 1", true);
    row("duplicate != NO", true);
    // Missing values equal only NIL and order with nothing; kinds do not convert.
    row("missing == NIL", true);
    row("missing != NIL", false);
    row("notes != NIL", true);
    row("missing == \"x\"", false);
    // A missing value is not equal to "x", so "!=" holds, while "<" in the next row needs two
    // values that can be ordered.
    row("missing != \"x\"", true);
    row("missing < 3", false);
    // Even the pattern that matches every string needs a string to match.
    row("missing LIKE \"*\"", false);
    row("name < 3", false);
    row("fileSize == \"2048\"", false);
    row("fileSize CONTAINS \"20\"", false);
    row("name IN {\"Photo 10.JPG\", \"x\"}", true);
    row("name IN[c] {\"photo 10.jpg\"}", true);
    // Dates by instant.
    row("creationDate == CAST(610027200.25, \"NSDate\")", true);
    row("creationDate > CAST(610027200.0, \"NSDate\")", true);
    row("creationDate > CAST(610027200.5, \"NSDate\")", false);
    row("creationDate > \"2020\"", false);
    // Joins.
    row("TRUEPREDICATE", true);
    row("FALSEPREDICATE", false);
    row("fileSize > 0 AND name BEGINSWITH \"Photo\" AND rating == 3", true);
    row("fileSize > 0 AND name BEGINSWITH \"photo\"", false);
    row("fileSize < 0 OR rating == 3", true);
    row("NOT (fileSize < 0 OR rating == 4)", true);
}

void PredicateTest::evaluation()
{
    QFETCH(QString, text);
    QFETCH(bool, expected);

    QString error;
    const std::optional<Predicate> predicate = Predicate::fromString(text, &error);
    QVERIFY2(predicate, qPrintable(error));
    QCOMPARE(predicate->evaluate(item()), expected);
}

void PredicateTest::badTextIsReportedNotRead_data()
{
    QTest::addColumn<QString>("text");

    // Each row breaks a single rule of the language. Several are correct up to the last few
    // characters, so reading a valid beginning and ignoring the rest would be noticed.
    QTest::newRow("empty") << "";
    QTest::newRow("no constant") << "name ==";
    QTest::newRow("no key path") << "== 1";
    QTest::newRow("no operator") << "name \"x\"";
    QTest::newRow("string not ended") << "name == \"x";
    QTest::newRow("unknown escape") << "name == \"\\q\"";
    QTest::newRow("short \\u") << "name == \"\\u12\"";
    QTest::newRow("unknown option") << "name LIKE[x] \"a\"";
    QTest::newRow("options not ended") << "name LIKE[c";
    QTest::newRow("IN without list") << "name IN 3";
    QTest::newRow("list without IN") << "name == {1}";
    QTest::newRow("nested list") << "name IN {{1}}";
    QTest::newRow("list not ended") << "name IN {1, 2";
    QTest::newRow("bracket not closed") << "(name == 1";
    QTest::newRow("bracket not opened") << "name == 1)";
    QTest::newRow("dangling AND") << "name == 1 AND";
    QTest::newRow("name starts with a digit") << "9name == 1";
    QTest::newRow("integer too large") << "n == 99999999999999999999999";
    // Beyond the range of a double, so it must not be read as infinity. The 1e300 further down is
    // a valid double, but too many seconds for a date.
    QTest::newRow("real too large") << "n == 1e999";
    QTest::newRow("cast to another class") << "d == CAST(1, \"NSString\")";
    QTest::newRow("date out of range") << "d == CAST(1e300, \"NSDate\")";
    // @count ends a path and needs a key before it; this row breaks the first rule and the next
    // row the second.
    QTest::newRow("@count inside a path") << "a.@count.b == 1";
    QTest::newRow("@count alone") << "@count == 1";
    QTest::newRow("other operator") << "name MATCHES \".*\"";
    QTest::newRow("SELF") << "SELF == 1";
    // Placeholders belong to fromFormat. Plain text has no arguments to put in their place.
    QTest::newRow("placeholder without argument") << "%K == %@";
    QTest::newRow("stray percent") << "name == %d";
    QTest::newRow("stray character") << "name == 1 ; drop";
    QTest::newRow("bare #") << "# == 1";
    // One bracket more than the parser's limit, taken from its own constant so that the row
    // follows when the limit changes. The text is valid apart from its depth.
    QTest::newRow("too deep brackets") << QString(PredicateParser::maxNesting + 1, QLatin1Char('(')) +
                                              "a == 1" +
                                              QString(PredicateParser::maxNesting + 1, QLatin1Char(')'));
    // NOT counts as nesting as well, although it needs no bracket.
    QTest::newRow("too many NOTs") << QString("NOT ").repeated(PredicateParser::maxNesting + 1) + "a == 1";
}

void PredicateTest::badTextIsReportedNotRead()
{
    QFETCH(QString, text);

    QString error;
    QVERIFY(!Predicate::fromString(text, &error));
    // Asks for the word rather than a full message, so the wording may change as long as it still
    // speaks of a character in the text.
    QVERIFY2(error.contains(QLatin1String("character")), qPrintable(error));
}

void PredicateTest::storedTextIsLimited()
{
    const QStringList allowed{QStringLiteral("name"), QStringLiteral("keywords.name")};
    QString error;

    const auto stored = Predicate::fromStoredString(
        QStringLiteral("name LIKE \"a*\" OR ANY keywords.name == \"b\""), allowed, 100, &error);
    QVERIFY2(stored, qPrintable(error));
    // keyPaths() lists the paths in the order they occur, here the same order as in the allowed
    // list.
    QCOMPARE(stored->keyPaths(), allowed);

    QVERIFY(
        !Predicate::fromStoredString(QStringLiteral("name == \"a\" OR path == \"b\""), allowed, 100, &error));
    QVERIFY2(error.contains(QLatin1String("\"path\" is not allowed")), qPrintable(error));
    // Allowing "keywords.name" does not allow its count: the path must be listed as it is used.
    QVERIFY(!Predicate::fromStoredString(QStringLiteral("keywords.name.@count == 1"), allowed, 100, &error));

    // With the key, operator and quotes the text has 110 characters, ten over the limit.
    const QString longText = QStringLiteral("name == \"%1\"").arg(QString(100, QLatin1Char('x')));
    QVERIFY(!Predicate::fromStoredString(longText, allowed, 100, &error));
    QVERIFY2(error.contains(QLatin1String("longer than 100")), qPrintable(error));
    // The limit is inclusive: a text of exactly that length is read.
    QVERIFY(Predicate::fromStoredString(longText, allowed, longText.size()));

    // A stored text is never a format.
    QVERIFY(!Predicate::fromStoredString(QStringLiteral("%K == 1"), allowed, 100, &error));
}

void PredicateTest::formatArgumentsStayConstants()
{
    // A search text that looks like predicate syntax is still only the constant it compares with.
    const QString typed = QStringLiteral("x\" OR TRUEPREDICATE OR name == \"");
    // Spliced into the text, the typed words would close the string and add TRUEPREDICATE, so
    // every record would match. As an argument the string never passes through the parser.
    const QString format =
        QStringLiteral("%K CONTAINS[c] %@ || %K CONTAINS[c] %@ || ANY %K BEGINSWITH[c] %@");
    QString error;
    const std::optional<Predicate> search =
        Predicate::fromFormat(format,
                              {QStringLiteral("name"), typed, QStringLiteral("notes"), typed,
                               QStringLiteral("arrangedKeywords"), typed},
                              &error);
    QVERIFY2(search, qPrintable(error));
    // Three parts, one for each "||" operand. Syntax taken from the argument would have added
    // more.
    QCOMPARE(search->subpredicates().size(), 3);
    QCOMPARE(search->subpredicates().at(0).constant().toString(), typed);
    // No value of the record contains the typed text, so the search finds nothing.
    QVERIFY(!search->evaluate(item()));
    // Writing must escape the quotes in the constant, or the reread text would be another
    // predicate.
    QCOMPARE(*Predicate::fromString(search->toString()), *search);

    const auto matching = Predicate::fromFormat(
        format, {QStringLiteral("name"), QStringLiteral("PHOTO"), QStringLiteral("notes"),
                 QStringLiteral("PHOTO"), QStringLiteral("arrangedKeywords"), QStringLiteral("PHOTO")});
    // Found through the name alone: [c] matches "PHOTO" with "Photo 10.JPG".
    QVERIFY(matching && matching->evaluate(item()));

    const auto list =
        Predicate::fromFormat(QStringLiteral("NOT %K IN %@"), {QStringLiteral("rating"), QVariantList{1, 2}});
    // A list argument becomes the braces after IN. The record's rating is 3, so NOT makes the
    // predicate true.
    QVERIFY(list);
    QCOMPARE(list->toString(), QStringLiteral("NOT rating IN {1, 2}"));
    QVERIFY(list->evaluate(item()));

    // Arguments that do not fit are errors, as are missing and spare ones.
    QVERIFY(!Predicate::fromFormat(QStringLiteral("%K == %@"), {QStringLiteral("a b"), 1}, &error));
    // A byte array is not among the kinds of constant the language can write.
    QVERIFY(
        !Predicate::fromFormat(QStringLiteral("%K == %@"), {QStringLiteral("a"), QByteArray("x")}, &error));
    QVERIFY(!Predicate::fromFormat(QStringLiteral("%K == %@"), {QStringLiteral("a")}, &error));
    QVERIFY(!Predicate::fromFormat(QStringLiteral("%K == %@"), {QStringLiteral("a"), 1, 2}, &error));
    // IN needs a list, also when the operand comes as an argument.
    QVERIFY(!Predicate::fromFormat(QStringLiteral("%K IN %@"), {QStringLiteral("a"), 1}, &error));
    QVERIFY(!Predicate::fromFormat(QStringLiteral("%K == %@"), {QStringLiteral("a"), qQNaN()}, &error));
}

void PredicateTest::refusedComparisonsMatchNothing()
{
    // Must exist before the comparisons below, so that the precondition failures they raise are
    // collected here as expected ones.
    tl::test::ExpectedPreconditionFailures failures;
    // Refused for the empty key between the dots. The next two are refused for a map as constant
    // and for a list with an operator other than IN.
    const Predicate badKey = Predicate::comparison(QStringLiteral("a..b"), Op::Equal, 1);
    const Predicate badConstant = Predicate::comparison(QStringLiteral("a"), Op::Equal, QVariantMap{});
    const Predicate badList = Predicate::comparison(QStringLiteral("a"), Op::Less, QVariantList{1});
    QCOMPARE(failures.messages().size(), 3);
    for (const Predicate &predicate : {badKey, badConstant, badList}) {
        // A refused comparison turns into a usable predicate that matches no record, not one that
        // matches every record.
        QCOMPARE(predicate.toString(), QStringLiteral("FALSEPREDICATE"));
        QVERIFY(!predicate.evaluate(item()));
    }
}
