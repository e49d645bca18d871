#pragma once

#include "Tessellaray/Source/Core/TLCollaborators.h"

#include <QPointer>

class TLBrowseFoldersViewController;

// What the program's browsers and browser tools answer for the application core: the
// browse-folders panel for folders opened, browsed or dropped, new untitled browsers from
// files, insertion into a browser, the sorting of a browser window, the options accessory of the
// New Browser with Folders panel, the snapshot of the open windows, and the find panel's
// criteria editor and filtering. The program installs one at start-up. Main thread only.
class TLBrowserToolsCollaborators : public TLCollaborators
{
public:
    TLBrowserToolsCollaborators();
    ~TLBrowserToolsCollaborators() override;

    void runBrowseFoldersPanel(const QStringList &folders, const QStringList &files) override;
    void runBrowseFoldersPanelForBrowser(const QStringList &folders, const QStringList &files,
                                         platform::WindowController *browser, qint32 index) override;
    void prepareBrowserThumbnails() override;
    platform::Document *browserDocumentWithFiles(const QVariantList &files, const QString &suggestedName,
                                                 bool display) override;
    platform::Document *browserDocumentWithLegacyFile(const QUrl &url, platform::Error *error) override;
    void insertFileItems(platform::Document *browser, const QList<QVariantMap> &files, qint32 index) override;
    // The browser window's sort criterion and order.
    void setBrowserSorting(platform::WindowController *controller, qint32 criterion, bool ascending) override;
    void runBrowserContactSheet(TLDocumentWindowController *browserController) override;
    void printBrowserDocument(platform::Document *browser) override;
    // One accessory at a time; the open panel gives it back when it ends and it stays here
    // until the next one is asked for.
    QWidget *browseFoldersAccessoryView(const QVariantMap &options) override;
    QVariantMap browseFoldersAccessoryOptions(QWidget *view) override;
    void runBrowserItemInfoSheet(platform::WindowController *browser, const QString &notes) override;
    // The snapshot of the open document windows: a new browser of them.
    bool canTakeSnapshot() const override;
    void takeSnapshot() override;
    // The find panel's criteria editor, and the browser windows it filters.
    TLSearchCriteriaEditor *makeSearchCriteriaEditor(QWidget *parent) override;
    bool canFilterWithSearchPredicate(const platform::WindowController *controller) const override;
    void filterWithSearchPredicate(platform::WindowController *controller,
                                   const platform::Predicate &predicate) override;

private:
    QPointer<TLBrowseFoldersViewController> m_accessory;
};
