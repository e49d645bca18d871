#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <optional>

// The filter that decides whether a file is something we show: a type-set code (which
// families of files), a label mask, a minimum rating and, for code 7, chosen types. It also
// owns the tables of supported image, movie, video and audio types.
//
// Type-set codes: 0 browsers, images and movies; 1 images and movies; 2 images; 3 movies;
// 4 video; 5 audio; 6 images and video; 7 the chosen types; any other code accepts nothing.
// Label mask: bit 31 switches label filtering on; bit n accepts label n (0 to 7).
//
// Filters are values, made and tested on the main thread; the static tables are built once
// and may be read from any thread.
class TLOpenTypes
{
public:
    static const QString browserType;
    static constexpr qint64 labelFilterBit = qint64(1) << 31;

    TLOpenTypes();
    explicit TLOpenTypes(qint64 types);
    static TLOpenTypes openTypesWithTypes(qint64 types) { return TLOpenTypes(types); }
    // The stored form; missing keys keep the values of TLOpenTypes().
    static TLOpenTypes openTypesWithDictionary(const QVariantMap &dictionary);

    qint64 types() const { return m_types; }
    void setTypes(qint64 types);
    qint64 labels() const { return m_labels; }
    void setLabels(qint64 labels) { m_labels = labels; }
    qint8 minimumRating() const { return m_minimumRating; }
    void setMinimumRating(qint8 rating) { m_minimumRating = rating; }
    std::optional<QStringList> filteredTypes() const { return m_filteredTypes; }
    void setFilteredTypes(const std::optional<QStringList> &types);
    QStringList identifiers() const { return m_identifiers; }
    bool filterByLabels() const;
    void setFilterByLabels(bool on);

    // {"types", "labels", "minimumRating", and "filteredTypes" when there are any}.
    QVariantMap dictionary() const;
    // The declared extensions of every identifier, in order; repeats stay.
    QStringList validExtensions() const;

    static QStringList identifiersForTypes(qint64 types, const std::optional<QStringList> &filteredTypes);
    // Identifiers our image reader decodes.
    static QStringList supportedImageTypes();
    // The movie document's readable types: filename extensions.
    static QStringList supportedMovieTypes();
    // The movie types of audio, respectively of video (audiovisual but not audio).
    static QStringList supportedAudioTypes();
    static QStringList supportedVideoTypes();
    static bool isImageType(const QString &type);
    static bool isMovieType(const QString &type);
    // "Browser", "Image", "Sound", "Video" or "Unknown".
    static QString supertypeForType(const QString &type);
    // {"extension", "description"} of every type of codes 2, 3, 4 and 5, sorted by extension.
    static QList<QVariantMap> imageDisplayTypes();
    static QList<QVariantMap> movieDisplayTypes();
    static QList<QVariantMap> videoDisplayTypes();
    static QList<QVariantMap> audioDisplayTypes();

    bool isEqualToOpenTypes(const TLOpenTypes &other) const;

    // Reads the file's type, label and rating as far as the filter needs them.
    bool isCandidateAtPath(const QString &path) const;
    // With what the caller knows already. A null identifier is taken from the file.
    bool isCandidateAtPath(const QString &path, const QString &identifier, int label, int rating) const;

private:
    bool passesType(const QString &identifier, const QString &path) const;
    bool passesLabel(int label) const;
    bool passesRating(int rating) const;

    qint64 m_types = 1;
    qint64 m_labels = 0;
    qint8 m_minimumRating = 0;
    std::optional<QStringList> m_filteredTypes;
    QStringList m_identifiers;
};
