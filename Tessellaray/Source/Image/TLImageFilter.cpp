/*
 * Holds a picture's adjustments as an ordered stack of named filters and turns that stack into
 * stored data, back again, and into a rendered bitmap. Identity values tie these together: a new
 * filter starts at them, lookups fall back on them, and serializedData() writes only numbers that
 * differ from them. The serialized-data constructor and setValue() both go through
 * filterWithName(), which keeps one filter per name and appends new ones at the end. Rendering
 * works on a copy of the stack, where centre and scaled sizes are filled in for the bitmap at
 * hand.
 */
#include "Tessellaray/Source/Image/TLImageFilter.h"

#include "Platform/Geometry/Point.h"
#include "Platform/Images/FilterRenderer.h"
#include "Tessellaray/Source/Core/TLSerializer.h"

#include <QHash>
#include <QMutex>

#include <algorithm>

namespace {

const QString colorInvertName = QStringLiteral("CIColorInvert");
const QString enabledKey = QStringLiteral("enabled");

// Filters whose parameters are stored as "<name>.<key>"; at most one input (the image) means
// an on/off filter.
bool hasParameters(const platform::Filter &filter)
{
    // The image itself counts as one input, so a filter with only "inputImage" is on/off, and one
    // more input makes it a filter with parameters.
    return filter.inputKeys().size() >= 2;
}

} // namespace

TLImageFilter::TLImageFilter(const QByteArray &serializedData)
{
    const QVariant root = TLSerializer::propertyListFromData(serializedData);
    if (root.metaType() != QMetaType::fromType<QVariantList>())
        return;
    const QVariantList dictionaries = root.toList();
    for (const QVariant &entry : dictionaries) {
        if (entry.metaType() != QMetaType::fromType<QVariantMap>())
            continue;
        const QVariantMap values = entry.toMap();
        for (auto it = values.cbegin(); it != values.cend(); ++it) {
            const QString &storedKey = it.key();
            const qsizetype dot = storedKey.indexOf(QLatin1Char('.'));
            // Both sides of the first dot must be non-empty: "CIPixellate.inputScale" has its dot
            // at 11 and splits into name and key, while ".inputScale" and "CIPixellate." are
            // skipped.
            if (dot <= 0 || dot >= storedKey.size() - 1)
                continue;
            // The filter joins the stack before its key is checked. On/off filters depend on this:
            // "CIColorInvert.enabled" needs no input called "enabled", its name alone brings the
            // filter back.
            platform::Filter *filter = filterWithName(storedKey.left(dot), true);
            const QString key = storedKey.mid(dot + 1);
            if (filter && filter->input(key))
                filter->setValue(key, it.value());
        }
    }
}

TLImageFilter TLImageFilter::copy() const
{
    TLImageFilter result(serializedData());
    // The stored form carries no scale factor, so it has to be handed over separately.
    result.setScaleFactor(m_scaleFactor);
    return result;
}

QVariantMap TLImageFilter::identityValuesForFilterWithName(const QString &name)
{
    static QMutex mutex;
    static QHash<QString, QVariantMap> cache;
    // Held through lookup, computation and insertion, because the cache is shared by the whole
    // process. Results go out by value, so no caller keeps a reference into the hash.
    QMutexLocker locker(&mutex);
    const auto cached = cache.constFind(name);
    if (cached != cache.cend())
        return cached.value();

    QVariantMap identities;
    if (const platform::FilterDescription *description = platform::FilterCatalog::description(name)) {
        // For these three the default intensity counts as identity, whatever the catalogue says. A
        // default intensity is therefore not stored.
        const bool intensityIsDefault = name == QLatin1String("CIUnsharpMask") || name == QLatin1String("CIBloom")
            || name == QLatin1String("CIGloom");
        const bool radiusFallsToZero = name == QLatin1String("CIBloom") || name == QLatin1String("CIGloom");
        for (const platform::FilterInput &input : description->inputs) {
            if (input.kind != platform::FilterInput::Kind::Number)
                continue;
            const QString key = QLatin1String(input.key);
            std::optional<double> value = input.identity;
            if (key == QLatin1String("inputIntensity") && intensityIsDefault)
                value = input.defaultValue;
            // Zero is only a fallback for a radius to which the catalogue gives no identity. An
            // input still without a value here stays out of the map, and serializedData() then
            // passes over it.
            if (!value && key == QLatin1String("inputRadius") && radiusFallsToZero)
                value = 0.0;
            if (value)
                identities.insert(key, *value);
        }
    }
    // Unknown names are cached too, empty.
    cache.insert(name, identities);
    return identities;
}

void TLImageFilter::setIdentityValuesForFilter(platform::Filter &filter)
{
    // Defaults come first so that inputs without an identity value still hold something; in the
    // other order they would overwrite the identities.
    filter.setDefaults();
    const QVariantMap identities = identityValuesForFilterWithName(filter.name());
    for (auto it = identities.cbegin(); it != identities.cend(); ++it)
        filter.setValue(it.key(), it.value());
}

platform::Filter *TLImageFilter::filterWithName(const QString &name, bool create)
{
    for (platform::Filter &filter : m_filterStack) {
        if (filter.name() == name)
            return &filter;
    }
    if (!create)
        return nullptr;
    platform::Filter filter = platform::Filter::filterWithName(name);
    if (filter.isNull())
        return nullptr;
    setIdentityValuesForFilter(filter);
    m_filterStack.append(filter);
    // Points at the list's element and not at the local filter, so values set through it reach the
    // stack.
    return &m_filterStack.last();
}

QVariant TLImageFilter::valueForFilter(const QString &name, const QString &key) const
{
    const auto found = std::find_if(m_filterStack.cbegin(), m_filterStack.cend(),
                                    [&name](const platform::Filter &filter) { return filter.name() == name; });
    // For this filter the key is ignored and the answer is a plain bool, false when it is absent.
    if (name == colorInvertName)
        return found != m_filterStack.cend();
    if (found != m_filterStack.cend() && found->input(key)) {
        const QVariant value = found->value(key);
        if (value.isValid())
            return value;
    }
    return identityValuesForFilterWithName(name).value(key);
}

void TLImageFilter::setValue(const QVariant &value, const QString &name, const QString &key)
{
    // Creates only for a valid value, so clearing a filter that is not in the stack changes
    // nothing.
    platform::Filter *filter = filterWithName(name, value.isValid());
    if (!filter)
        return;
    // An on/off filter has nothing to set: being in the stack is its whole state, and any valid
    // value, even false, leaves it there.
    if (value.isValid() && hasParameters(*filter)) {
        filter->setValue(key, value);
        return;
    }
    if (!value.isValid()) {
        m_filterStack.removeIf([&name](const platform::Filter &candidate) { return candidate.name() == name; });
    }
}

platform::Bitmap TLImageFilter::imageWithInputImage(const platform::Bitmap &input, QString *message) const
{
    if (input.isNull() || m_filterStack.isEmpty())
        return platform::applyFilters(input, {}, message);

    const QString centerKey = QStringLiteral("inputCenter");
    // The centre depends on the bitmap being rendered, so it is set here each time: a 400 by 300
    // input gives (200, 150).
    const QVariant centre = QVariant::fromValue(platform::Point{input.width() / 2.0, input.height() / 2.0});
    QList<platform::Filter> stack = m_filterStack; // copies: the stored filters never change
    for (platform::Filter &filter : stack) {
        if (filter.input(centerKey))
            filter.setValue(centerKey, centre);
        // Cells and blocks keep their size relative to the picture in a scaled copy of it.
        QString scaledKey;
        if (filter.name() == QLatin1String("CICrystallize"))
            scaledKey = QStringLiteral("inputRadius");
        else if (filter.name() == QLatin1String("CIPixellate"))
            scaledKey = QStringLiteral("inputScale");
        const QVariant stored = scaledKey.isEmpty() ? QVariant() : filter.value(scaledKey);
        // A stored scale of 8 becomes 2 at factor 0.25; at factor 0.1 it would be 0.8 and is
        // raised to 1. Factor 0 skips both the scaling and this lower limit.
        if (stored.isValid() && m_scaleFactor != 0)
            filter.setValue(scaledKey, std::max(stored.toDouble() * double(m_scaleFactor), 1.0));
    }
    return platform::applyFilters(input, stack, message);
}

QByteArray TLImageFilter::serializedData() const
{
    QVariantList dictionaries;
    for (const platform::Filter &filter : m_filterStack) {
        const QString name = filter.name();
        QVariantMap entry;
        if (!hasParameters(filter)) {
            entry.insert(name + QLatin1Char('.') + enabledKey, true);
        } else {
            const QVariantMap identities = identityValuesForFilterWithName(name);
            for (auto it = identities.cbegin(); it != identities.cend(); ++it) {
                const QVariant current = filter.value(it.key());
                // The comparison is exact. With an identity of 0, a radius of 2.5 is written and
                // one set back to 0 is not; a filter whose numbers are all at identity yields an
                // empty entry and is dropped.
                if (current.isValid() && it.value().isValid() && current.toDouble() != it.value().toDouble())
                    entry.insert(name + QLatin1Char('.') + it.key(), current.toDouble());
            }
        }
        if (!entry.isEmpty())
            dictionaries.append(entry);
    }
    if (dictionaries.isEmpty())
        return {};
    return TLSerializer::dataFromPropertyList(dictionaries);
}
