/*
 * Fixes the order of the metadata kinds and leads from a provider to the widget that shows it. The
 * static part sorts a set of providers into that order. An instance holds a table of factories,
 * checked once in the constructor, which viewForProvider() then searches by the provider's kind.
 */
#include "Tessellaray/Source/Metadata/TLMetadataKinds.h"

#include "Platform/Errors/Precondition.h"

#include <QLoggingCategory>

#include <algorithm>

namespace {
Q_LOGGING_CATEGORY(lcMetadata, "tl.metadata")
}

QStringList TLMetadataKinds::displayOrder()
{
    return {QStringLiteral("File"),   QStringLiteral("SlideshowItem"), QStringLiteral("BrowserSelection"),
            QStringLiteral("BrowserItem"), QStringLiteral("Camera"), QStringLiteral("AV"),
            QStringLiteral("Location"), QStringLiteral("Textual"), QStringLiteral("Notes"),
            QStringLiteral("Keywords")};
}

QString TLMetadataKinds::interfaceNameForKind(const QString &kind)
{
    return kind + QStringLiteral("MetadataView");
}

QList<std::shared_ptr<const TLMetadataProvider>> TLMetadataKinds::orderedProviders(const TLMetadataProviders &providers)
{
    QList<std::shared_ptr<const TLMetadataProvider>> ordered;
    // The map sorts its keys alphabetically, so the order comes from walking displayOrder();
    // value() gives null for a kind that is absent.
    for (const QString &kind : displayOrder()) {
        if (const std::shared_ptr<const TLMetadataProvider> provider = providers.value(kind))
            ordered.append(provider);
    }
    return ordered;
}

TLMetadataKinds::TLMetadataKinds(const QList<Entry> &views)
{
    const QStringList kinds = displayOrder();
    for (const Entry &entry : views) {
        // Of two entries with the same kind the first stays. An entry that fails is not stored, so
        // viewForProvider() can call a stored factory without testing it.
        if (!kinds.contains(entry.kind) || hasViewForKind(entry.kind) || !entry.factory) {
            platform::Precondition::fail(lcMetadata(), QStringLiteral("A metadata view for the kind \"%1\" is unknown, repeated or "
                                                                      "has no factory.").arg(entry.kind));
            continue;
        }
        m_views.append(entry);
    }
}

bool TLMetadataKinds::hasViewForKind(const QString &kind) const
{
    return std::any_of(m_views.cbegin(), m_views.cend(), [&kind](const Entry &entry) { return entry.kind == kind; });
}

QWidget *TLMetadataKinds::viewForProvider(const std::shared_ptr<const TLMetadataProvider> &provider, QWidget *parent) const
{
    // A null provider gives no view and no log line.
    if (!provider)
        return nullptr;
    for (const Entry &entry : m_views) {
        if (entry.kind == provider->kind())
            return entry.factory(provider, parent);
    }
    qCWarning(lcMetadata, "No view shows metadata of the kind %s.", qUtf8Printable(provider->kind()));
    return nullptr;
}
