#pragma once

class QWidget;
class TLSearchCriteriaEditor;

namespace platform {
class Predicate;
class WindowController;
} // namespace platform

// The Find panel's criteria editor and the windows it searches, which are browsers. The browser
// tools provide it.
class TLSearchService
{
public:
    static constexpr const char *serviceName = "search";

    virtual ~TLSearchService();

    // A new criteria editor, a child of the parent.
    virtual TLSearchCriteriaEditor *makeSearchCriteriaEditor(QWidget *parent) = 0;
    // Whether the window is one the Find panel filters.
    virtual bool canFilterWithSearchPredicate(const platform::WindowController *controller) const = 0;
    virtual void filterWithSearchPredicate(platform::WindowController *controller,
                                           const platform::Predicate &predicate) = 0;
};
