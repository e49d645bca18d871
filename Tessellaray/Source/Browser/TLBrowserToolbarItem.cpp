/*
 * Decides whether a toolbar item is enabled: validate() asks the facts function for the window's
 * present state, and enabledState() turns those facts and the identifier into an answer without
 * touching the item.
 */
#include "Tessellaray/Source/Browser/TLBrowserToolbarItem.h"

const QString TLBrowserToolbarItem::slideshowIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.browserToolbar.slideshow");
const QString TLBrowserToolbarItem::updateIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.browserToolbar.update");
const QString TLBrowserToolbarItem::tagGroupIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.browserToolbar.tagGroup");
const QString TLBrowserToolbarItem::fileGroupIdentifier =
    QStringLiteral("com.tessellaray.Tessellaray.browserToolbar.fileGroup");

std::optional<bool> TLBrowserToolbarItem::enabledState(const QString &identifier, const Facts &facts)
{
    // With items shown and a slideshow running, this item is disabled while the update item stays
    // enabled.
    if (identifier == slideshowIdentifier)
        return facts.hasArrangedItems && !facts.slideshowRunning;
    if (identifier == updateIdentifier)
        return facts.hasArrangedItems;
    if (identifier == tagGroupIdentifier || identifier == fileGroupIdentifier)
        return facts.hasSelection;
    // No value differs from false: validate() then leaves the enabled state alone instead of
    // switching it off.
    return std::nullopt;
}

void TLBrowserToolbarItem::validate()
{
    if (!m_factsProvider)
        return;
    const std::optional<bool> enabled = enabledState(itemIdentifier(), m_factsProvider());
    if (!enabled)
        return;
    setEnabledWithViewAndMenuForm(*enabled);
}
