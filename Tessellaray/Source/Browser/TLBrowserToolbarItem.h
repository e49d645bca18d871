#pragma once

#include "Tessellaray/Source/Core/TLToolbarItem.h"

#include <functional>

// The items of a browser window's toolbar. The slideshow and update items need items shown,
// and the slideshow item no running slideshow; the tag and file groups need a selection. The
// state goes to the item, its view and its menu form.
class TLBrowserToolbarItem : public TLToolbarItem
{
    Q_OBJECT

public:
    using TLToolbarItem::TLToolbarItem;

    static const QString slideshowIdentifier; // "com.tessellaray.Tessellaray.browserToolbar.slideshow"
    static const QString updateIdentifier;    // "com.tessellaray.Tessellaray.browserToolbar.update"
    static const QString tagGroupIdentifier;  // "com.tessellaray.Tessellaray.browserToolbar.tagGroup"
    static const QString fileGroupIdentifier; // "com.tessellaray.Tessellaray.browserToolbar.fileGroup"

    // What the items ask of the window they belong to.
    struct Facts
    {
        bool hasArrangedItems = false;
        bool hasSelection = false;
        bool slideshowRunning = false;
    };
    // The state an item of the identifier takes; none for identifiers it leaves alone.
    static std::optional<bool> enabledState(const QString &identifier, const Facts &facts);

    // Asks the toolbar's delegate; set by the browser window.
    void setFactsProvider(std::function<Facts()> provider) { m_factsProvider = std::move(provider); }
    void validate() override;

private:
    std::function<Facts()> m_factsProvider;
};
