#include "tests/Tessellaray/Core/TLValidatingFormatterTest.h"

#include "Tessellaray/Source/Core/TLValidatingFormatter.h"

#include <QTest>

#include <memory>

namespace {

// Answers as told and remembers what it was asked.
class RecordingDelegate : public QObject, public Validating
{
public:
    // The tests set answer and replacement before a call and read the other fields after it.
    bool answer = true;
    QString replacement;
    QString seenString;
    QObject *seenContext = nullptr;
    int calls = 0;

    bool isPartialStringValid(const QString &partialString, QString *newEditingString,
                              QString *errorDescription, QObject *context) override
    {
        ++calls;
        seenString = partialString;
        seenContext = context;
        // A null replacement means the text is left alone, while an empty but non-null one would
        // clear it. Both out pointers may be null, so each is tested before it is written.
        if (newEditingString && !replacement.isNull())
            *newEditingString = replacement;
        if (errorDescription && !answer)
            *errorDescription = QStringLiteral("too long");
        return answer;
    }
};

} // namespace

void TLValidatingFormatterTest::initTestCase()
{
    m_savedLocale = QLocale();
    // The default locale is shared by the whole process, so the old one is kept for
    // cleanupTestCase to restore.
    QLocale::setDefault(QLocale::c());
}

void TLValidatingFormatterTest::cleanupTestCase()
{
    QLocale::setDefault(m_savedLocale);
}

void TLValidatingFormatterTest::readsObjects_data()
{
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected");
    QTest::newRow("number with unit") << true << " px"
                                      << "120 px" << QVariant(120.0f);
    // The suffix acts as a set of characters, not as a fixed ending: blank, p and x are dropped
    // wherever they occur, so 1x2 becomes 12.
    QTest::newRow("unit letters removed anywhere") << true << " px"
                                                   << "1x2" << QVariant(12.0f);
    QTest::newRow("percent") << true << "%"
                             << "%50%" << QVariant(50.0f);
    // Text without a number reads as 0 and still counts as success, as does empty text.
    QTest::newRow("no digits") << true << ""
                               << "abc" << QVariant(0.0f);
    QTest::newRow("empty") << true << " px"
                           << "" << QVariant(0.0f);
    // Leading blanks are skipped and reading stops at the first character that can't continue the
    // number.
    QTest::newRow("leading blanks, trailing text") << true << ""
                                                   << "  2.5 apples" << QVariant(2.5f);
    QTest::newRow("fraction with sign") << true << ""
                                        << "-.5" << QVariant(-0.5f);
    QTest::newRow("exponent") << true << ""
                              << "1e3" << QVariant(1000.0f);
    // A number too large for a float becomes infinity instead of being refused.
    QTest::newRow("beyond float range") << true << ""
                                        << "1e300" << QVariant(std::numeric_limits<float>::infinity());
    // Without the numeric flag the suffix isn't stripped either, so the text comes back unchanged
    // as a string.
    QTest::newRow("not numeric keeps the text") << false << " px"
                                                << "1x2 px" << QVariant("1x2 px");
}

void TLValidatingFormatterTest::readsObjects()
{
    QFETCH(bool, numeric);
    QFETCH(QString, suffix);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);

    const TLValidatingFormatter formatter(nullptr, numeric, suffix, nullptr);
    QVariant object;
    QString error = QStringLiteral("untouched");
    QVERIFY(formatter.getObjectValue(&object, text, &error));
    // QVariant treats equal numbers of different types as equal, so the type is compared
    // separately to make sure a number is read as a float.
    QCOMPARE(object.metaType(), expected.metaType());
    QCOMPARE(object, expected);
    // A successful read must leave the error text alone.
    QCOMPARE(error, QStringLiteral("untouched"));
}

void TLValidatingFormatterTest::writesObjects_data()
{
    QTest::addColumn<QString>("suffix");
    QTest::addColumn<QVariant>("object");
    QTest::addColumn<QString>("expected");
    QTest::newRow("with unit") << " px" << QVariant(120) << "120 px";
    // The percent sign is only appended; the value is not multiplied by 100.
    QTest::newRow("fraction with unit") << "%" << QVariant(12.5f) << "12.5%";
    QTest::newRow("six digits with unit") << "%" << QVariant(1.0 / 3.0) << "0.333333%";
    // With a suffix a missing value is written as 0, but without one it gives empty text, as the
    // last row shows.
    QTest::newRow("nothing with unit") << " px" << QVariant() << "0 px";
    // The float nearest to 0.1 is about 0.1000000015, so it has to be written with few enough
    // digits to show what was typed.
    QTest::newRow("float read from 0.1") << "" << QVariant(0.1f) << "0.1";
    QTest::newRow("integer") << "" << QVariant(640) << "640";
    QTest::newRow("text") << "" << QVariant("Beach") << "Beach";
    QTest::newRow("nothing") << "" << QVariant() << "";
}

void TLValidatingFormatterTest::writesObjects()
{
    QFETCH(QString, suffix);
    QFETCH(QVariant, object);
    QFETCH(QString, expected);
    const TLValidatingFormatter formatter(nullptr, true, suffix, nullptr);
    QCOMPARE(formatter.stringForObjectValue(object), expected);
}

void TLValidatingFormatterTest::followsTheUserLocale()
{
    // The locale is switched before the formatter is built, so the result doesn't depend on when
    // the formatter looks it up.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    const TLValidatingFormatter formatter(nullptr, true, QStringLiteral(" px"), nullptr);

    QCOMPARE(formatter.stringForObjectValue(2.5), QStringLiteral("2,5 px"));
    QVariant object;
    QVERIFY(formatter.getObjectValue(&object, QStringLiteral("2,5 px"), nullptr));
    QCOMPARE(object, QVariant(2.5f));
    // A full stop is no decimal separator here: the number ends before it.
    QVERIFY(formatter.getObjectValue(&object, QStringLiteral("2.5 px"), nullptr));
    QCOMPARE(object, QVariant(2.0f));

    QLocale::setDefault(QLocale::c());
}

void TLValidatingFormatterTest::asksTheDelegateWithItsContext()
{
    RecordingDelegate delegate;
    auto context = std::make_unique<QObject>();
    const TLValidatingFormatter formatter(&delegate, false, QString(), context.get());

    QString editing;
    QString error;
    QVERIFY(formatter.isPartialStringValid(QStringLiteral("12"), &editing, &error));
    QCOMPARE(delegate.seenString, QStringLiteral("12"));
    QCOMPARE(delegate.seenContext, context.get());

    delegate.answer = false;
    // From here on the delegate refuses and also offers shorter text; both the replacement and the
    // reason have to reach the caller.
    delegate.replacement = QStringLiteral("1");
    QVERIFY(!formatter.isPartialStringValid(QStringLiteral("123"), &editing, &error));
    QCOMPARE(editing, QStringLiteral("1"));
    QCOMPARE(error, QStringLiteral("too long"));

    // The context is not owned: once it is gone the delegate is told so.
    context.reset();
    delegate.answer = true;
    QVERIFY(formatter.isPartialStringValid(QStringLiteral("4"), nullptr, nullptr));
    QCOMPARE(delegate.seenContext, nullptr);
    // One call for each question shows that the formatter neither repeats a question nor answers
    // by itself.
    QCOMPARE(delegate.calls, 3);
}

void TLValidatingFormatterTest::refusesEditsWithoutDelegate()
{
    const TLValidatingFormatter withoutDelegate(nullptr, false, QString(), nullptr);
    // With nobody to ask, an edit is refused, not accepted.
    QVERIFY(!withoutDelegate.isPartialStringValid(QStringLiteral("1"), nullptr, nullptr));

    // A delegate that is destroyed is not called afterwards.
    auto delegate = std::make_unique<RecordingDelegate>();
    TLValidatingFormatter formatter(delegate.get(), false, QString(), nullptr);
    QVERIFY(formatter.isPartialStringValid(QStringLiteral("1"), nullptr, nullptr));
    delegate.reset();
    // The formatter notices the destruction by itself; nothing here tells it to let go of the
    // pointer.
    QCOMPARE(formatter.delegate(), nullptr);
    QVERIFY(!formatter.isPartialStringValid(QStringLiteral("1"), nullptr, nullptr));
}
