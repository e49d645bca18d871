/*
 * Checks how a key becomes a label: the built-in label table is asked first, then the program's
 * translations, and a key found in neither stands for itself. The text is then trimmed of one
 * leading underscore and of one pair of braces. A small translator, installed before the first
 * test and removed after the last, plays the program's part.
 */
#include "tests/Shared/TLImageIOLabelsTest.h"

#include "Shared/TLImageIOLabels.h"

#include <QCoreApplication>
#include <QTest>
#include <QTranslator>

namespace {

// Stands in for the program's translations of its default string table.
class ProgramTranslations : public QTranslator
{
public:
    // No file is loaded, so the base class would report an empty translator, and installTranslator
    // would then return false.
    bool isEmpty() const override { return false; }

    QString translate(const char *context, const char *sourceText, const char *, int) const override
    {
        // A null string means that there is no translation here, which lets Qt go on to its
        // fallback.
        if (qstrcmp(context, "Localizable") != 0)
            return QString();
        static const QHash<QString, QString> table{
            {"OwnKey", "Own Label"},
            {"PrivateGroup", "_{Group}"},
            // Keys of the label table never get here.
            {"ExposureTime", "wrong"},
        };
        return table.value(QString::fromUtf8(sourceText));
    }
};

} // namespace

void TLImageIOLabelsTest::initTestCase()
{
    m_translator = new ProgramTranslations;
    QVERIFY(QCoreApplication::installTranslator(m_translator));
}

void TLImageIOLabelsTest::cleanupTestCase()
{
    // Taken out before it is deleted, so that no lookup can reach a dying object.
    QCoreApplication::removeTranslator(m_translator);
    delete m_translator;
}

void TLImageIOLabelsTest::localizedImageIOString_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("property") << "ExposureTime"
                              << "Exposure Time";
    QTest::newRow("IPTC property") << "By-lineTitle"
                                   << "By-line Title";
    QTest::newRow("group") << "{GPS}"
                           << "GPS";
    QTest::newRow("image type") << "public.jpeg"
                                << "JPEG image";
    QTest::newRow("from the program's table") << "OwnKey"
                                              << "Own Label";
    // The table gives _{Group}, so trimming must come after the lookup.
    QTest::newRow("program's label trimmed") << "PrivateGroup"
                                             << "Group";
    QTest::newRow("unknown key") << "string"
                                 << "string";
    QTest::newRow("unknown group") << "{Exif2}"
                                   << "Exif2";
    QTest::newRow("leading underscore") << "_Foo"
                                        << "Foo";
    // The underscore goes first and the braces second, each once; one that the braces uncover is
    // kept.
    QTest::newRow("underscore inside braces stays") << "{_Bar}"
                                                    << "_Bar";
    QTest::newRow("underscore then braces") << "_{Baz}"
                                            << "Baz";
    QTest::newRow("empty braces") << "{}"
                                  << "";
    QTest::newRow("open brace only") << "{Foo"
                                     << "{Foo";
    QTest::newRow("empty") << ""
                           << "";
}

void TLImageIOLabelsTest::localizedImageIOString()
{
    QFETCH(QString, key);
    QFETCH(QString, expected);
    QCOMPARE(LocalizedImageIOString(key), expected);
}
