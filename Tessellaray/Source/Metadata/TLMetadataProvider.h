#pragma once

#include <QMap>
#include <QString>

#include <memory>

// The ready-to-show facts of one kind about one thing (a window's document, a browser item, a
// browser's selection), worked out when the provider is made and never changed after. The
// kinds are the names of TLMetadataKinds.
class TLMetadataProvider
{
public:
    virtual ~TLMetadataProvider() = default;
    virtual QString kind() const = 0;
};

// Kind to provider; a kind with nothing to show is absent.
using TLMetadataProviders = QMap<QString, std::shared_ptr<const TLMetadataProvider>>;
