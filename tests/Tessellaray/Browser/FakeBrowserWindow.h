/*
 * Stands in for a browser window in tests of the code that talks to one. The test fills the public
 * lists and the filter, hands the object over as a TLBrowserSelectionHost, and afterwards reads
 * the counters and records that the calls left behind. No call changes the lists a test has set.
 */
#pragma once

#include "Platform/Predicates/Predicate.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserSelectionHost.h"

#include <QList>

#include <memory>
#include <optional>

// A browser window as its collaborators see it: lists set by the test, and a record of what
// the collaborators asked of it.
class FakeBrowserWindow : public TLBrowserSelectionHost
{
public:
    TLBrowserDocument *document() const override { return m_document; }
    QList<TLBrowserItemPtr> visibleItems() const override { return visible; }
    QList<TLBrowserItemPtr> arrangedItems() const override { return arranged; }
    QList<TLBrowserItemPtr> selectedItems() const override { return selected; }
    void beep() override { ++beeps; }
    void reloadAllItems() override { ++allReloads; }
    // Comes from the document in index order, not from the lists above, and is empty until
    // setDocument() is called.
    QList<TLBrowserItemPtr> items() const override
    {
        return m_document ? m_document->itemsSortedByIndex() : QList<TLBrowserItemPtr>();
    }
    bool restoreWindowStates() const override { return true; }
    std::optional<platform::Predicate> filterPredicate() const override { return filter; }
    void updateSearchResults() override { ++searchUpdates; }
    void reloadItems(const QList<TLBrowserItemPtr> &items) override { reloaded.append(items); }
    void showThumbnailProgress(double fraction) override
    {
        progress = fraction;
        progressShown = true;
    }
    void hideThumbnailProgress() override { progressShown = false; }

    void setDocument(TLBrowserDocument *document) { m_document = document; }

    QList<TLBrowserItemPtr> visible;
    QList<TLBrowserItemPtr> arranged;
    QList<TLBrowserItemPtr> selected;
    int beeps = 0;
    int allReloads = 0;
    std::optional<platform::Predicate> filter;
    int searchUpdates = 0;
    // Grows with each reloadItems() call, so an item reloaded twice is listed twice.
    QList<TLBrowserItemPtr> reloaded;
    // Stays -1 until progress is first shown; hiding keeps the last fraction.
    double progress = -1;
    bool progressShown = false;

private:
    // Not owned: the test keeps the document alive while the fake is in use.
    TLBrowserDocument *m_document = nullptr;
};
