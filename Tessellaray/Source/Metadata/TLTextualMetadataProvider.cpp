/*
 * Turns display rows into credits: withProperties hands out a provider only if
 * populateWithProperties found some, and the getters then read the stored texts.
 */
#include "Tessellaray/Source/Metadata/TLTextualMetadataProvider.h"

#include "Tessellaray/Source/Metadata/TLMetadataSummaries.h"

const QString TLTextualMetadataProvider::kindName = QStringLiteral("Textual");

std::shared_ptr<TLTextualMetadataProvider> TLTextualMetadataProvider::withProperties(const QVariantList &rows)
{
    auto provider = std::make_shared<TLTextualMetadataProvider>();
    return provider->populateWithProperties(rows) ? provider : nullptr;
}

bool TLTextualMetadataProvider::populateWithProperties(const QVariantList &rows)
{
    const QVariantMap textual = TLMetadataSummaries::textualMetadataFromProperties(rows);
    // Leaves before any field is touched, so a provider filled earlier keeps its old credits when
    // this returns false.
    if (textual.isEmpty())
        return false;
    // Absent entries stay null strings, so the has… tests see them as missing.
    const auto text = [&textual](const char *key) {
        // An entry holding "" gives an empty but not null string, which still counts as present.
        const QVariant value = textual.value(QLatin1String(key));
        return value.isValid() ? value.toString() : QString();
    };
    m_album = text("album");
    m_author = text("author");
    m_caption = text("caption");
    m_copyright = text("copyright");
    m_date = text("date");
    m_software = text("software");
    m_title = text("title");
    return true;
}
