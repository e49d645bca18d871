#pragma once

#include "Platform/Geometry/Size.h"
#include "Shared/TLImageExtensions.h"
#include "Tessellaray/Source/Metadata/TLMetadataProvider.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QUrl>

class TLBrowserMetadataSource;
class TLImageMetadataSource;
class TLMovieMetadataSource;

namespace platform {
class Document;
}

// The file a window shows (an image, a movie or a browser document): "File". Missing facts
// are null strings.
class TLFileMetadataProvider : public TLMetadataProvider
{
public:
    static const QString kindName; // "File"

    TLFileMetadataProvider() = default;
    explicit TLFileMetadataProvider(const TLImageMetadataSource &controller);
    explicit TLFileMetadataProvider(const TLMovieMetadataSource &controller);
    explicit TLFileMetadataProvider(const TLBrowserMetadataSource &browser);

    QString kind() const override { return kindName; }

    // Dates, labels, rating, folder, size, title, type and address of the document's file; a
    // document without a file shows "[Unsaved]" as its folder and its display name as title.
    void populateWithDocument(const platform::Document *document);

    qint8 rating() const { return m_rating; }
    void setRating(qint8 rating) { m_rating = rating; }
    QList<int> labels() const { return m_labels; }
    void setLabels(const QList<int> &labels) { m_labels = labels; }
    QString currentDimensions() const { return m_currentDimensions; }
    void setCurrentDimensions(const QString &text) { m_currentDimensions = text; }
    QString date() const { return m_date; }
    void setDate(const QString &text) { m_date = text; }
    QString dates() const { return m_dates; }
    void setDates(const QString &text) { m_dates = text; }
    QString dimensions() const { return m_dimensions; }
    void setDimensions(const QString &text) { m_dimensions = text; }
    QString path() const { return m_path; }
    void setPath(const QString &text) { m_path = text; }
    QString size() const { return m_size; }
    void setSize(const QString &text) { m_size = text; }
    QString subtype() const { return m_subtype; }
    void setSubtype(const QString &text) { m_subtype = text; }
    QString title() const { return m_title; }
    void setTitle(const QString &text) { m_title = text; }
    QString trait() const { return m_trait; }
    void setTrait(const QString &text) { m_trait = text; }
    QString type() const { return m_type; }
    void setType(const QString &text) { m_type = text; }
    QUrl url() const { return m_url; }
    void setUrl(const QUrl &url) { m_url = url; }
    QString visualCharacteristics() const { return m_visualCharacteristics; }
    void setVisualCharacteristics(const QString &text) { m_visualCharacteristics = text; }

    // The label dots and rating stars of the file.
    TLScalableImage currentLabelsImage() const;
    TLScalableImage currentRatingImage() const;

    // The texts the file and browser-item providers share. Invalid dates (and the date of
    // files whose date could not be read) are no date.
    static QString dateText(const QDateTime &date);
    // "Created <date>\nModified <date>", "—" for a missing date.
    static QString datesText(const QDateTime &creation, const QDateTime &modification);
    // The same from the dates' texts (dateText), null where a date is unknown.
    static QString datesText(const QString &creation, const QString &modification);
    // The upper-case extension of a type ("JPEG", "MPEG", "PNG"; "Browser" for browsers).
    static QString typeText(const QString &type);
    static QString naturalSizeText(platform::Size size);
    static QString currentSizeText(platform::Size size);

private:
    void populateWithImage(const TLImageMetadataSource &controller);
    void populateSizes(platform::Size content, platform::Size current);

    qint8 m_rating = 0;
    QList<int> m_labels;
    QString m_currentDimensions;
    QString m_date;
    QString m_dates;
    QString m_dimensions;
    QString m_path;
    QString m_size;
    QString m_subtype;
    QString m_title;
    QString m_trait;
    QString m_type;
    QUrl m_url;
    QString m_visualCharacteristics;
};
