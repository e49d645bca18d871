#pragma once

#include "Tessellaray/Source/Browser/TLBrowserCollaborators.h"

#include <QPointer>

class TLBrowseFoldersViewController;

// What the program's browsers and browser tools answer for the application core: the
// browse-folders panel for folders opened, browsed or dropped, new untitled browsers from
// files, insertion into a browser, and the options accessory of the New Browser with Folders
// panel; the browser window's own answers (the sorting of a new browser) come from its base.
// The program installs one at start-up (TLCollaborators::setShared). Main thread only.
class TLBrowserToolsCollaborators : public TLBrowserCollaborators
{
public:
    TLBrowserToolsCollaborators();
    ~TLBrowserToolsCollaborators() override;

    void runBrowseFoldersPanel(const QStringList &folders, const QStringList &files) override;
    platform::Document *browserDocumentWithFiles(const QVariantList &files, const QString &suggestedName,
                                                 bool display) override;
    void insertFileItems(platform::Document *browser, const QList<QVariantMap> &files, qint32 index) override;
    // One accessory at a time; the open panel gives it back when it ends and it stays here
    // until the next one is asked for.
    QWidget *browseFoldersAccessoryView(const QVariantMap &options) override;
    QVariantMap browseFoldersAccessoryOptions(QWidget *view) override;

private:
    QPointer<TLBrowseFoldersViewController> m_accessory;
};
