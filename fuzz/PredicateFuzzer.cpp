// Predicate texts as stored filters and criteria bring them in: read under the limits stored
// texts get, written back, read again to the same tree, and evaluated on a record.

#include "fuzz/FuzzSupport.h"

#include "Platform/Predicates/Predicate.h"

#include <QDateTime>
#include <QVariantMap>

using platform::Predicate;

namespace tl::fuzz {

namespace {

// Both readings in run() get this same list, so a key path accepted the first time is still
// allowed when the written text is read again.
const QStringList allowedKeyPaths{QStringLiteral("name"),          QStringLiteral("notes"),
                                  QStringLiteral("fileSize"),      QStringLiteral("creationDate"),
                                  QStringLiteral("keywords.name"), QStringLiteral("keywords.@count")};

// A record with fixed answers, so that evaluating a predicate depends on the input alone and a
// failure can be repeated. It has a text, a number, a date and lists to compare with.
class Record : public platform::KeyValueCoding
{
public:
    QVariant valueForKey(const QString &key) const override
    {
        if (key == QLatin1String("name"))
            return QStringLiteral("Photo 10.JPG");
        // The accents give comparisons marked [d] something to fold.
        if (key == QLatin1String("notes"))
            return QStringLiteral("Café crème");
        if (key == QLatin1String("fileSize"))
            return qint64(2048);
        if (key == QLatin1String("creationDate"))
            return QDateTime::fromMSecsSinceEpoch(1765779600000, Qt::UTC);
        // Any other key gives an invalid value, which evaluation has to cope with.
        return {};
    }
    QVariant valueForKeyPath(const QString &keyPath) const override
    {
        // Two members, to agree with the two names given for keywords.name.
        if (keyPath == QLatin1String("keywords"))
            return QVariantList{QVariantMap{}, QVariantMap{}};
        // The star in the second name is plain data here, whereas in a LIKE pattern it is a
        // wildcard.
        if (keyPath == QLatin1String("keywords.name"))
            return QStringList{QStringLiteral("Beach"), QStringLiteral("sea*")};
        // Paths not answered above are looked up whole as a single key, so an unlisted dotted path
        // ends as an invalid value.
        return valueForKey(keyPath);
    }
};

} // namespace

QList<QByteArray> seeds()
{
    // Together the seeds use both spellings of OR, a list of mixed types, a cast date, a count and
    // escaped characters, which random bytes would seldom form.
    return {
        QByteArray("name CONTAINS[c] \"x\" AND ANY keywords.name == \"y\""),
        QByteArray("NOT (fileSize >= 1024 OR fileSize IN {1, 2.5, NIL, YES}) || notes LIKE[cd] 'a*b?'"),
        QByteArray("creationDate < CAST(610027200.25, \"NSDate\") AND keywords.@count == 2 OR TRUEPREDICATE"),
        QByteArray("name == \"\\u00e9\\n\\\"\" AND (notes BEGINSWITH \"a\" OR notes ENDSWITH \"b\")"),
    };
}

void run(const QByteArray &input)
{
    // Malformed UTF-8 becomes replacement characters, so every input reaches the parser as some
    // text.
    const QString text = QString::fromUtf8(input);
    QString error;
    const std::optional<Predicate> predicate =
        Predicate::fromStoredString(text, allowedKeyPaths, 4096, &error);
    if (!predicate) {
        check(!error.isEmpty(), "a refused predicate has no message");
        return;
    }
    const QString written = predicate->toString();
    // The limit is much looser here, 1,048,576 against 4096, so that the program's own written
    // form is not refused for outgrowing the first one.
    const std::optional<Predicate> again =
        Predicate::fromStoredString(written, allowedKeyPaths, 1 << 20, &error);
    check(again.has_value(), "a written predicate does not read back");
    // Equal trees and equal texts are checked apart: the first catches a changed meaning, the
    // second a text that shifts each time it is stored.
    check(*again == *predicate, "a written predicate reads back as another");
    check(again->toString() == written, "the text form is not stable");
    // The result is ignored, because any answer will do as long as evaluation ends without a
    // crash.
    predicate->evaluate(Record());
}

} // namespace tl::fuzz

TL_FUZZ_TARGET()
