/*
 * Checks the registry that hands out value transformers by name. The tests add, replace and remove
 * entries and look at what a lookup gives afterwards, and what the base class answers when a
 * transformer has no reverse. The last test does this from several threads at once. A small
 * transformer that appends its tag shows by its output which instance a lookup found.
 */
#include "tests/Platform/Transformers/ValueTransformerTest.h"

#include "Platform/Transformers/ValueTransformer.h"

#include <QTest>

#include <atomic>
#include <thread>
#include <vector>

using platform::ValueTransformer;

namespace {

// Forward only: appends its tag to the text it is given.
class TaggingTransformer : public ValueTransformer
{
public:
    explicit TaggingTransformer(QString tag) : m_tag(std::move(tag)) {}

    QMetaType transformedValueClass() const override { return QMetaType::fromType<QString>(); }
    QVariant transformedValue(const QVariant &value) const override { return value.toString() + m_tag; }

private:
    QString m_tag;
};

QString transform(const QString &name, const QString &text)
{
    const auto transformer = ValueTransformer::valueTransformerForName(name);
    return transformer ? transformer->transformedValue(text).toString() : QStringLiteral("<none>");
}

} // namespace

void ValueTransformerTest::registersReplacesAndRemovesByName()
{
    const QString name = QStringLiteral("TestTaggingTransformer");
    QCOMPARE(transform(name, "x"), QStringLiteral("<none>"));

    ValueTransformer::setValueTransformer(std::make_shared<TaggingTransformer>("-a"), name);
    // A second entry, there to show later that replacing or removing the first one leaves others
    // alone.
    ValueTransformer::setValueTransformer(std::make_shared<TaggingTransformer>("-other"),
                                          QStringLiteral("TestOtherTransformer"));
    QCOMPARE(transform(name, "x"), QStringLiteral("x-a"));

    // A transformer handed out earlier stays usable after it is replaced.
    const auto earlier = ValueTransformer::valueTransformerForName(name);
    ValueTransformer::setValueTransformer(std::make_shared<TaggingTransformer>("-b"), name);
    QCOMPARE(transform(name, "x"), QStringLiteral("x-b"));
    // The shared pointer keeps the replaced object alive, so it still appends "-a" while new
    // lookups give "-b".
    QCOMPARE(earlier->transformedValue(QStringLiteral("x")).toString(), QStringLiteral("x-a"));

    // Setting a null transformer removes the entry.
    ValueTransformer::setValueTransformer(nullptr, name);
    QCOMPARE(transform(name, "x"), QStringLiteral("<none>"));
    QCOMPARE(transform(QStringLiteral("TestOtherTransformer"), "x"), QStringLiteral("x-other"));
    // Names are exact.
    QCOMPARE(transform(QStringLiteral("testothertransformer"), "x"), QStringLiteral("<none>"));
}

void ValueTransformerTest::transformerWithoutReverseGivesNoValue()
{
    const TaggingTransformer transformer(QStringLiteral("-a"));
    // TaggingTransformer overrides neither reverse method, so both answers come from the base
    // class.
    QVERIFY(!transformer.allowsReverseTransformation());
    QVERIFY(!transformer.reverseTransformedValue(QStringLiteral("x-a")).isValid());
}

void ValueTransformerTest::registryIsSafeAcrossThreads()
{
    // Writers keep replacing and removing entries while readers look them up, which makes the
    // table grow and rehash under the readers.
    constexpr int writers = 4;
    constexpr int namesPerWriter = 200;
    // Readers only raise this flag. QVERIFY returns from the function it stands in, so inside a
    // thread it would end just that lambda and not the test.
    std::atomic<bool> failed = false;
    std::vector<std::thread> threads;
    for (int w = 0; w < writers; ++w) {
        threads.emplace_back([w] {
            for (int i = 0; i < namesPerWriter; ++i) {
                // The writer's number is part of the name, so no two writers touch the same entry
                // and its final state is certain.
                const QString name = QStringLiteral("Concurrent-%1-%2").arg(w).arg(i);
                // The tag is the name itself, so transforming an empty string tells which entry a
                // transformer was registered under.
                ValueTransformer::setValueTransformer(std::make_shared<TaggingTransformer>(name), name);
                // Removes i = 0, 3, ... 198, which is 67 of the 200 names; 133 stay.
                if (i % 3 == 0)
                    ValueTransformer::setValueTransformer(nullptr, name);
            }
        });
        threads.emplace_back([w, &failed] {
            for (int round = 0; round < 3; ++round) {
                for (int i = 0; i < namesPerWriter; ++i) {
                    const QString name = QStringLiteral("Concurrent-%1-%2").arg(w).arg(i);
                    const auto transformer = ValueTransformer::valueTransformerForName(name);
                    // Finding nothing is fine, as the entry may not be there yet or may be gone
                    // again. Finding a transformer of another name is the failure.
                    if (transformer && transformer->transformedValue(QString()).toString() != name)
                        failed = true;
                }
            }
        });
    }
    // The checks below need the writers to be done, and destroying a thread that was not joined
    // would end the program.
    for (std::thread &thread : threads)
        thread.join();
    QVERIFY(!failed);

    for (int w = 0; w < writers; ++w) {
        for (int i = 0; i < namesPerWriter; ++i) {
            const QString name = QStringLiteral("Concurrent-%1-%2").arg(w).arg(i);
            // With the threads finished, the table must match the writers' rule exactly: i = 3 is
            // gone and i = 4 is there.
            QCOMPARE(ValueTransformer::valueTransformerForName(name) != nullptr, i % 3 != 0);
        }
    }
}
