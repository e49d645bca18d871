#pragma once

#include "Tessellaray/Source/Core/TLCollaborators.h"

// What the browser tools answer for the application core: the snapshot of the open windows,
// and the find panel's criteria editor and filtering. The program installs one at start-up.
// Main thread only.
class TLBrowserToolsCollaborators : public TLCollaborators
{
public:
    // The snapshot of the open document windows: a new browser of them.
    bool canTakeSnapshot() const override;
    void takeSnapshot() override;
    // The find panel's criteria editor, and the browser windows it filters.
    TLSearchCriteriaEditor *makeSearchCriteriaEditor(QWidget *parent) override;
    bool canFilterWithSearchPredicate(const platform::WindowController *controller) const override;
    void filterWithSearchPredicate(platform::WindowController *controller,
                                   const platform::Predicate &predicate) override;
};
