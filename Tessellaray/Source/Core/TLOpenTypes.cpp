/*
 * Holds a filter for files, made of a type code, label bits and a minimum rating, and decides
 * which files pass it. The type code is expanded into identifiers cached in m_identifiers, so the
 * code and the filtered types must be changed through their setters, which keep that cache
 * current. Both candidate checks test type, then label, then rating, and stop at the first
 * failure. The static functions classify single types and build sorted lists for display from the
 * same expansion.
 */
#include "Tessellaray/Source/Core/TLOpenTypes.h"

#include "Platform/Types/TypeRegistry.h"
#include "Shared/TLString.h"
#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Core/TLNumberValue.h"
#include "Tessellaray/Source/Core/TLRating.h"

#include <QCollator>
#include <QFileInfo>

#include <algorithm>

using platform::TypeRegistry;

const QString TLOpenTypes::browserType = QStringLiteral("com.tessellaray.tessellaray.browser");

namespace {

// These keys serve both writing and reading the dictionary form, so renaming one makes
// dictionaries saved earlier lose that setting.
const QString typesKey = QStringLiteral("types");
const QString labelsKey = QStringLiteral("labels");
const QString minimumRatingKey = QStringLiteral("minimumRating");
const QString filteredTypesKey = QStringLiteral("filteredTypes");

// The movie types whose identifier conforms to parent and, when given, not to excluded.
QStringList movieTypesConformingTo(const QString &parent, const QString &excluded = QString())
{
    QStringList result;
    for (const QString &type : TLOpenTypes::supportedMovieTypes()) {
        const QString identifier = TLString::fileTypeIdentifier(type);
        if (identifier.isNull() || !TypeRegistry::conformsTo(identifier, parent))
            continue;
        // The entry is kept as the registry lists it, not as its resolved identifier, so a lookup
        // in the result may have to try both forms. The exclusion keeps a type that conforms to
        // both the audio and the audiovisual type out of the video list.
        if (excluded.isNull() || !TypeRegistry::conformsTo(identifier, excluded))
            result.append(type);
    }
    return result;
}

// Appends the identifier of each type once, in order of first appearance, and drops types that
// have none. The PDF exclusion applies to the list being added, so a PDF identifier already there
// from the image types stays.
void addIdentifiers(QStringList &result, const QStringList &types, bool excludePdf)
{
    for (const QString &type : types) {
        const QString identifier = TLString::fileTypeIdentifier(type);
        if (identifier.isNull() || result.contains(identifier) || (excludePdf && identifier == TypeRegistry::pdfType))
            continue;
        result.append(identifier);
    }
}

// Turns the identifiers of a type code into rows for display. An identifier lacking an extension
// or a description is left out, so there can be fewer rows than identifiers.
QList<QVariantMap> displayTypes(qint64 code)
{
    QList<QVariantMap> result;
    for (const QString &identifier : TLOpenTypes::identifiersForTypes(code, std::nullopt)) {
        const QString extension = TLString::fileTypeExtension(identifier);
        const QString description = TLString::fileTypeDescription(identifier);
        if (extension.isEmpty() || description.isEmpty())
            continue;
        result.append({{QStringLiteral("extension"), extension}, {QStringLiteral("description"), description}});
    }
    QCollator collator;
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    // The stable sort leaves rows whose extensions compare equal in the order of their
    // identifiers.
    std::stable_sort(result.begin(), result.end(), [&collator](const QVariantMap &a, const QVariantMap &b) {
        return collator.compare(a.value(QStringLiteral("extension")).toString(),
                                b.value(QStringLiteral("extension")).toString()) < 0;
    });
    return result;
}

} // namespace

// Code 1 accepts images and movies but not the browser type.
TLOpenTypes::TLOpenTypes()
    : TLOpenTypes(1)
{
}

TLOpenTypes::TLOpenTypes(qint64 types)
{
    setTypes(types);
}

TLOpenTypes TLOpenTypes::openTypesWithDictionary(const QVariantMap &dictionary)
{
    // Keys missing from the dictionary keep the defaults set here.
    TLOpenTypes openTypes;
    // The type code saturates at 32 bits, while the labels below are read with all 64 bits because
    // each bit can stand for a label.
    if (dictionary.contains(typesKey))
        openTypes.setTypes(TLNumberValue::intValue(dictionary.value(typesKey)));
    if (dictionary.contains(labelsKey))
        openTypes.setLabels(TLNumberValue::integerValue(dictionary.value(labelsKey)));
    if (dictionary.contains(minimumRatingKey))
        openTypes.setMinimumRating(qint8(TLNumberValue::integerValue(dictionary.value(minimumRatingKey))));
    if (dictionary.contains(filteredTypesKey)) {
        // Entries that are not strings are skipped. A key that is present but yields no strings
        // sets an empty list, which differs from no list at all.
        QStringList types;
        for (const QVariant &type : dictionary.value(filteredTypesKey).toList()) {
            if (type.metaType() == QMetaType::fromType<QString>())
                types.append(type.toString());
        }
        openTypes.setFilteredTypes(types);
    }
    return openTypes;
}

void TLOpenTypes::setTypes(qint64 types)
{
    m_types = types;
    m_identifiers = identifiersForTypes(m_types, m_filteredTypes);
}

void TLOpenTypes::setFilteredTypes(const std::optional<QStringList> &types)
{
    m_filteredTypes = types;
    // Only code 7 uses the filtered types, so the identifiers of other codes remain valid. The
    // list is stored in either case, and a later setTypes(7) picks it up.
    if (m_types == 7)
        m_identifiers = identifiersForTypes(m_types, m_filteredTypes);
}

bool TLOpenTypes::filterByLabels() const
{
    // Tests bit 31: read as a signed number, the low 32 bits are negative exactly when it is set,
    // whatever the upper half holds.
    return qint32(quint32(quint64(m_labels) & 0xFFFFFFFFu)) < 0;
}

void TLOpenTypes::setFilterByLabels(bool on)
{
    // The other bits stay as they are, so the chosen labels survive switching the filter off and
    // on.
    m_labels = on ? (m_labels | labelFilterBit) : (m_labels & ~labelFilterBit);
}

QVariantMap TLOpenTypes::dictionary() const
{
    QVariantMap result{{typesKey, m_types}, {labelsKey, m_labels}, {minimumRatingKey, qint64(m_minimumRating)}};
    // Written only when set, so that openTypesWithDictionary can tell an unset list from an empty
    // one.
    if (m_filteredTypes)
        result.insert(filteredTypesKey, *m_filteredTypes);
    return result;
}

QStringList TLOpenTypes::validExtensions() const
{
    QStringList result;
    // Extensions are not checked for duplicates, so one shared by two identifiers appears twice.
    for (const QString &identifier : m_identifiers)
        result.append(TypeRegistry::extensions(identifier));
    return result;
}

// Expands a type code into the identifiers it accepts. An unknown code, or code 7 without filtered
// types, gives an empty list, and passesType then rejects every file.
QStringList TLOpenTypes::identifiersForTypes(qint64 types, const std::optional<QStringList> &filteredTypes)
{
    QStringList result;
    switch (types) {
    case 0:
        addIdentifiers(result, {browserType}, false);
        addIdentifiers(result, supportedImageTypes(), false);
        addIdentifiers(result, supportedMovieTypes(), true);
        break;
    case 1:
        addIdentifiers(result, supportedImageTypes(), false);
        addIdentifiers(result, supportedMovieTypes(), true);
        break;
    case 2:
        addIdentifiers(result, supportedImageTypes(), false);
        break;
    case 3:
        addIdentifiers(result, supportedMovieTypes(), true);
        break;
    case 4:
        addIdentifiers(result, supportedVideoTypes(), true);
        break;
    case 5:
        addIdentifiers(result, supportedAudioTypes(), false);
        break;
    case 6:
        addIdentifiers(result, supportedImageTypes(), false);
        addIdentifiers(result, supportedVideoTypes(), true);
        break;
    case 7:
        addIdentifiers(result, filteredTypes.value_or(QStringList()), false);
        break;
    default:
        break;
    }
    return result;
}

QStringList TLOpenTypes::supportedImageTypes()
{
    return TypeRegistry::readableImageTypes();
}

QStringList TLOpenTypes::supportedMovieTypes()
{
    return TypeRegistry::readableMovieTypes();
}

QStringList TLOpenTypes::supportedAudioTypes()
{
    // Computed at the first call and kept for the life of the program, so later changes in the
    // registry do not show; the image and movie lists are asked for anew at each call.
    static const QStringList types = movieTypesConformingTo(TypeRegistry::audioType);
    return types;
}

QStringList TLOpenTypes::supportedVideoTypes()
{
    static const QStringList types = movieTypesConformingTo(TypeRegistry::audiovisualType, TypeRegistry::audioType);
    return types;
}

bool TLOpenTypes::isImageType(const QString &type)
{
    const QString identifier = TLString::fileTypeIdentifier(type);
    return !identifier.isNull() && supportedImageTypes().contains(identifier);
}

bool TLOpenTypes::isMovieType(const QString &type)
{
    const QString identifier = TLString::fileTypeIdentifier(type);
    if (identifier.isNull())
        return false;
    // Checks the video types alone, so a type that conforms to the audio type answers false here
    // although it is in the movie list.
    const QStringList video = supportedVideoTypes();
    return video.contains(identifier) || video.contains(type.toLower());
}

QString TLOpenTypes::supertypeForType(const QString &type)
{
    // Compared before the type is resolved, so the answer does not depend on the registry knowing
    // this identifier.
    if (type == browserType)
        return QStringLiteral("Browser");
    const QString identifier = TLString::fileTypeIdentifier(type);
    if (identifier.isNull())
        return QStringLiteral("Unknown");
    // The order decides for types found in several lists: one that is both an image and a movie
    // type is reported as "Image".
    if (supportedImageTypes().contains(identifier))
        return QStringLiteral("Image");
    const QString lower = type.toLower();
    const QStringList audio = supportedAudioTypes();
    if (audio.contains(identifier) || audio.contains(lower))
        return QStringLiteral("Sound");
    const QStringList video = supportedVideoTypes();
    if (video.contains(identifier) || video.contains(lower))
        return QStringLiteral("Video");
    return QStringLiteral("Unknown");
}

QList<QVariantMap> TLOpenTypes::imageDisplayTypes()
{
    return displayTypes(2);
}

QList<QVariantMap> TLOpenTypes::movieDisplayTypes()
{
    return displayTypes(3);
}

QList<QVariantMap> TLOpenTypes::videoDisplayTypes()
{
    return displayTypes(4);
}

QList<QVariantMap> TLOpenTypes::audioDisplayTypes()
{
    return displayTypes(5);
}

bool TLOpenTypes::isEqualToOpenTypes(const TLOpenTypes &other) const
{
    if (this == &other)
        return true;
    // The filtered types count for code 7 alone, since they have no effect on what other codes
    // accept. The identifiers are left out because they derive from the compared values.
    return m_types == other.m_types && m_labels == other.m_labels && m_minimumRating == other.m_minimumRating
           && (m_types != 7 || m_filteredTypes == other.m_filteredTypes);
}

bool TLOpenTypes::passesType(const QString &identifier, const QString &path) const
{
    // Conformance is tested rather than equality, so a file whose type is a subtype of an accepted
    // one passes too.
    const bool conforms = std::any_of(m_identifiers.cbegin(), m_identifiers.cend(), [&](const QString &accepted) {
        return TypeRegistry::conformsTo(identifier, accepted);
    });
    if (!conforms)
        return false;
    // An animated GIF counts as a movie, a still one as an image.
    if (identifier == TypeRegistry::gifType && (m_types == 2 || m_types == 3 || m_types == 4)) {
        // Codes 0, 1 and 6 combine images with movies or video, so they accept a GIF without
        // asking whether it is animated.
        const bool animated = TLString::isAnimatedGIFAtPath(path);
        return m_types == 2 ? !animated : animated;
    }
    return true;
}

bool TLOpenTypes::passesLabel(int label) const
{
    if (!filterByLabels())
        return true;
    // The range test must come before the shift, which is undefined for negative counts and for 64
    // or more. Label 2, for example, tests the bit with value 4.
    return label >= 0 && label <= 63 && (m_labels & (qint64(1) << label));
}

bool TLOpenTypes::passesRating(int rating) const
{
    // A minimum of 0 turns the filter off, so even a negative rating passes.
    return m_minimumRating == 0 || m_minimumRating <= rating;
}

bool TLOpenTypes::isCandidateAtPath(const QString &path) const
{
    const QString identifier = TLString::fileContentIdentifier(path);
    if (identifier.isNull() || !passesType(identifier, path))
        return false;
    // The label, and below it the rating, is looked up for the file only when its filter is on,
    // which spares that work for each file otherwise.
    if (filterByLabels() && !passesLabel(TLLabel::labelForFileAtPath(path)))
        return false;
    return m_minimumRating == 0 || passesRating(TLRating::ratingForFileAtPath(path));
}

// Does the same test for callers that already know the label and rating, which are taken as given
// and not looked up for the file.
bool TLOpenTypes::isCandidateAtPath(const QString &path, const QString &identifier, int label, int rating) const
{
    QString type = identifier;
    // A file without a known extension is recognised by its content.
    if (type.isNull() || (type == TypeRegistry::dataType && TLString::pathExtensionOrType(path).isEmpty()))
        type = TLString::fileContentIdentifier(path);
    if (type.isNull())
        return false;
    return passesType(type, path) && passesLabel(label) && passesRating(rating);
}
