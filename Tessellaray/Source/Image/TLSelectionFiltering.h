#pragma once

#include <memory>

class TLImageFilter;

// What a window controller that shows many pictures (a browser) offers the adjustments panel:
// whether its selection holds pictures that a filter can go to, and giving them one. The panel
// finds it on the main window's controller with dynamic_cast; nothing else needs to know the
// controller's class.
class TLSelectionFiltering
{
public:
    virtual ~TLSelectionFiltering() = default;

    virtual bool canSetSelectionFilter() const = 0;
    // Null removes the selected pictures' filters.
    virtual void setSelectionFilter(const std::shared_ptr<TLImageFilter> &filter) = 0;
};
