#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

class QUrl;
class QWidget;
class TLDocumentWindowController;

namespace platform {
class Document;
class Error;
class WindowController;
} // namespace platform

// The browsers as the core and the browser windows reach them: the browse-folders panel for
// folders opened, browsed or dropped, new untitled browsers from files or from an older browser
// file, insertion into a browser and its sorting, the options accessory of the New Browser with
// Folders panel, and the contact-sheet, print and notes sheets of a browser. The browser tools
// provide it.
class TLBrowserService
{
public:
    static constexpr const char *serviceName = "browser";

    virtual ~TLBrowserService();

    // The browse-folders panel walks the folders and adds the files to a new browser.
    virtual void runBrowseFoldersPanel(const QStringList &folders, const QStringList &files) = 0;
    // The same as a sheet on a browser window; the walked files go into that browser at the
    // arranged index.
    virtual void runBrowseFoldersPanelForBrowser(const QStringList &folders, const QStringList &files,
                                                 platform::WindowController *browser, qint32 index) = 0;
    // A new browser window is on its way: what its thumbnails need starts loading now, so that
    // it is ready by the time the window asks for them.
    virtual void prepareBrowserThumbnails() = 0;
    // A new untitled browser of the files (paths, or file records of the folder walk), with
    // the suggested name when there is one; added and shown only with display. nullptr, with
    // the reason in the log, when its store cannot be made.
    virtual platform::Document *browserDocumentWithFiles(const QVariantList &files,
                                                         const QString &suggestedName, bool display) = 0;
    // A new untitled browser converted from an older tagged browser file; nullptr, with the
    // reason when there is one, when it cannot be read.
    virtual platform::Document *browserDocumentWithLegacyFile(const QUrl &url, platform::Error *error) = 0;
    // Inserts one item per file record at the index of the browser's item order.
    virtual void insertFileItems(platform::Document *browser, const QList<QVariantMap> &files,
                                 qint32 index) = 0;
    // The browser window's sort criterion and order.
    virtual void setBrowserSorting(platform::WindowController *controller, qint32 criterion,
                                   bool ascending) = 0;
    // The contact-sheet sheet over a browser window, and the print of a browser document.
    virtual void runBrowserContactSheet(TLDocumentWindowController *browserController) = 0;
    virtual void printBrowserDocument(platform::Document *browser) = 0;
    // The accessory of the New Browser with Folders panel, filled from the stored options, and
    // the options the person chose in it.
    virtual QWidget *browseFoldersAccessoryView(const QVariantMap &options) = 0;
    virtual QVariantMap browseFoldersAccessoryOptions(QWidget *view) = 0;
    // The notes sheet over a browser window for its selected items, starting with the text
    // (null when their notes differ).
    virtual void runBrowserItemInfoSheet(platform::WindowController *browser, const QString &notes) = 0;
};
