#pragma once

#include "Tessellaray/Source/Core/TLBrowserService.h"
#include "Tessellaray/Source/Core/TLSearchService.h"
#include "Tessellaray/Source/Core/TLSnapshotService.h"

#include <QPointer>

class TLBrowseFoldersViewController;

// What the browsers and browser tools provide to the libraries below them: the browse-folders
// panel, new untitled browsers, insertion into and sorting of a browser, the options accessory
// of the New Browser with Folders panel, a browser's contact-sheet, print and notes sheets, the
// Find panel's criteria editor and filtering, and the snapshot of the open windows. The program
// installs one at start-up. Main thread only.
class TLBrowserToolsServices : public TLBrowserService, public TLSearchService, public TLSnapshotService
{
public:
    TLBrowserToolsServices();
    ~TLBrowserToolsServices() override;

    void runBrowseFoldersPanel(const QStringList &folders, const QStringList &files) override;
    void runBrowseFoldersPanelForBrowser(const QStringList &folders, const QStringList &files,
                                         platform::WindowController *browser, qint32 index) override;
    void prepareBrowserThumbnails() override;
    platform::Document *browserDocumentWithFiles(const QVariantList &files, const QString &suggestedName,
                                                 bool display) override;
    platform::Document *browserDocumentWithLegacyFile(const QUrl &url, platform::Error *error) override;
    void insertFileItems(platform::Document *browser, const QList<QVariantMap> &files, qint32 index) override;
    void setBrowserSorting(platform::WindowController *controller, qint32 criterion, bool ascending) override;
    void runBrowserContactSheet(TLDocumentWindowController *browserController) override;
    void printBrowserDocument(platform::Document *browser) override;
    // One accessory at a time; the open panel gives it back when it ends and it stays here
    // until the next one is asked for.
    QWidget *browseFoldersAccessoryView(const QVariantMap &options) override;
    QVariantMap browseFoldersAccessoryOptions(QWidget *view) override;
    void runBrowserItemInfoSheet(platform::WindowController *browser, const QString &notes) override;

    TLSearchCriteriaEditor *makeSearchCriteriaEditor(QWidget *parent) override;
    bool canFilterWithSearchPredicate(const platform::WindowController *controller) const override;
    void filterWithSearchPredicate(platform::WindowController *controller,
                                   const platform::Predicate &predicate) override;

    bool canTakeSnapshot() const override;
    void takeSnapshot() override;

private:
    QPointer<TLBrowseFoldersViewController> m_accessory;
};
