#pragma once

#include <QList>

#include <memory>

class TLBrowserItem;

// What the collaborators of a browser window read from the window and ask of it: its items in
// their three orders and the redraw of some of them. The browser window controller answers it.
// Main thread only.
class TLBrowserItemsHost
{
public:
    virtual ~TLBrowserItemsHost() = default;

    // The items of the grid cells now on screen, in grid order; empty before the window is laid
    // out.
    virtual QList<std::shared_ptr<TLBrowserItem>> visibleItems() const = 0;
    // Every item of the document.
    virtual QList<std::shared_ptr<TLBrowserItem>> items() const = 0;
    // Redraws the grid cells of exactly these items.
    virtual void reloadItems(const QList<std::shared_ptr<TLBrowserItem>> &items) = 0;
};
