/*
 * Answers the application core's requests with the browser tools' own classes, keeping no state,
 * and treats a window as filterable exactly when it is a TLBrowserController.
 */
#include "Tessellaray/Source/BrowserTools/TLBrowserToolsCollaborators.h"

#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/BrowserTools/TLCriteriaView.h"
#include "Tessellaray/Source/BrowserTools/TLSnapshot.h"

bool TLBrowserToolsCollaborators::canTakeSnapshot() const
{
    return TLSnapshot::canTakeSnapshot();
}

void TLBrowserToolsCollaborators::takeSnapshot()
{
    TLSnapshot::takeSnapshot();
}

TLSearchCriteriaEditor *TLBrowserToolsCollaborators::makeSearchCriteriaEditor(QWidget *parent)
{
    return new TLCriteriaView(parent);
}

bool TLBrowserToolsCollaborators::canFilterWithSearchPredicate(const platform::WindowController *controller) const
{
    return qobject_cast<const TLBrowserController *>(controller);
}

void TLBrowserToolsCollaborators::filterWithSearchPredicate(platform::WindowController *controller,
                                                            const platform::Predicate &predicate)
{
    // Any other window controller, or a null one, fails the cast, and the predicate is then
    // dropped without a sign to the caller.
    if (auto *browser = qobject_cast<TLBrowserController *>(controller))
        browser->filterWithSearchPredicate(predicate);
}
