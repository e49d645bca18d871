#pragma once

#include "Platform/Menus/MenuItem.h"
#include "Tessellaray/Source/Core/TLCountedSet.h"

#include <QString>

#include <functional>
#include <optional>

// What a browser window's menu commands depend on, gathered by the window before it asks.
struct TLBrowserMenuFacts
{
    bool onActiveSpace = true;
    qsizetype itemCount = 0;     // every item of the browser
    qsizetype arrangedCount = 0; // items shown (filtered)
    qsizetype selectedCount = 0;
    // The folder name of the one selected item; empty when unknown or not exactly one.
    QString selectedParentFolder;
    int displayMode = 0;
    int sortCriterion = -1;
    bool hasFile = false;
    bool encrypted = false;
    bool drawRibbons = false;
    TLCountedSet<int> selectionLabels;
    TLCountedSet<int> selectionRatings;
    // By the item's tag; none answer "no".
    std::function<bool(int)> destinationFolderExists;
    std::function<bool(int)> viewerCanOpenSelection;
};

// The answer for one menu item: enabled or not (none: the base window controller decides),
// and the check state and title to show, when they change.
struct TLBrowserMenuVerdict
{
    std::optional<bool> enabled;
    std::optional<platform::MenuItem::State> state;
    std::optional<QString> title;
};

// The rules that enable, check and retitle the commands of a browser window, one row per
// action, so the whole table can be checked without a window.
class TLBrowserMenuValidation
{
public:
    TLBrowserMenuValidation() = delete;

    static TLBrowserMenuVerdict validate(const QString &action, int tag, const TLBrowserMenuFacts &facts);

    // Off when no selected item has the value, on when all have it, mixed otherwise.
    static platform::MenuItem::State stateForCount(quint64 count, qsizetype selectedCount);
};
