#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataProvider.h"

#include <QString>
#include <QVariantList>

class TLBrowserItemMetadataSource;

// One catalogued file of a browser: "BrowserItem". Its texts mean what the file provider's
// do; it has no labels, rating, badge, alpha or address.
class TLBrowserItemMetadataProvider : public TLMetadataProvider
{
public:
    static const QString kindName; // "BrowserItem"

    explicit TLBrowserItemMetadataProvider(const TLBrowserItemMetadataSource &item);
    // With the item's document properties (TLDocumentProperties) already made from its metadata.
    TLBrowserItemMetadataProvider(const TLBrowserItemMetadataSource &item, const QVariantList &documentProperties);

    QString kind() const override { return kindName; }

    QString date() const { return m_date; }
    QString dates() const { return m_dates; }
    QString dimensions() const { return m_dimensions; }
    QString path() const { return m_path; }
    QString size() const { return m_size; }
    QString title() const { return m_title; }
    QString type() const { return m_type; }
    QString visualCharacteristics() const { return m_visualCharacteristics; }

private:
    QString m_date;
    QString m_dates;
    QString m_dimensions;
    QString m_path;
    QString m_size;
    QString m_title;
    QString m_type;
    QString m_visualCharacteristics;
};
