#pragma once

#include "Tessellaray/Source/Metadata/TLMetadataProvider.h"

#include <QStringList>

class TLBrowserMetadataSource;

// Two or more selected items of a browser: "BrowserSelection", the volumes they are on.
class TLBrowserSelectionMetadataProvider : public TLMetadataProvider
{
public:
    static const QString kindName; // "BrowserSelection"

    explicit TLBrowserSelectionMetadataProvider(const TLBrowserMetadataSource &browser);

    QString kind() const override { return kindName; }
    QStringList volumes() const { return m_volumes; }

private:
    QStringList m_volumes;
};
