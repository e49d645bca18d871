#pragma once

#include "Tessellaray/Source/Core/TLCollaborators.h"

// What browsers give the application core: new browsers of files (the command line's and the
// desktop's browse action), inserting file records into one, and the sorting of its window.
class TLBrowserCollaborators : public TLCollaborators
{
public:
    platform::Document *browserDocumentWithFiles(const QVariantList &files, const QString &suggestedName,
                                                 bool display) override;
    void insertFileItems(platform::Document *browser, const QList<QVariantMap> &files, qint32 index) override;
    void setBrowserSorting(platform::WindowController *controller, qint32 criterion, bool ascending) override;
};
