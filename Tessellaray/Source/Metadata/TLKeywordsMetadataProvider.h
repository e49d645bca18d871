#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataProvider.h"

#include <QStringList>

class TLBrowserItemMetadataSource;
class TLBrowserMetadataSource;

// The keywords of a browser item or of a browser's selection: "Keywords".
class TLKeywordsMetadataProvider : public TLMetadataProvider
{
public:
    static const QString kindName; // "Keywords"

    // Null when there are no keywords.
    static std::shared_ptr<TLKeywordsMetadataProvider> withBrowserItem(const TLBrowserItemMetadataSource &item);
    static std::shared_ptr<TLKeywordsMetadataProvider> withBrowserController(const TLBrowserMetadataSource &browser);

    explicit TLKeywordsMetadataProvider(const QStringList &keywords) : m_keywords(keywords) {}

    QString kind() const override { return kindName; }
    // Sorted ascending.
    QStringList keywords() const { return m_keywords; }

private:
    QStringList m_keywords;
};
