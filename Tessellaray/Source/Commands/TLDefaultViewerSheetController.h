#pragma once

#include "Tessellaray/Source/Commands/TLOpenTypesSheetController.h"

#include <QHash>

// The sheet in which the person chooses the file types this program opens by default: the
// open-types sheet with PDF, icon, PICT and HDR types left out, an empty choice allowed, and
// each type ticked at the start when the desktop's default application for it is this
// program. applyDefaultViewers() hands the changed types to the desktop's list of default
// applications. Made per use; deletes itself after its completion handler.
class TLDefaultViewerSheetController : public TLOpenTypesSheetController
{
    Q_OBJECT

public:
    static TLDefaultViewerSheetController *defaultViewerSheetController(QWidget *parent = nullptr);

    QStringList suppressedTypes() const override;

    // The starting selection is read from the desktop databases; the selection argument of the
    // open-types sheet has no place here.
    void runForWindow(QWidget *window, qint32 displayTypes, CompletionHandler completionHandler);
    // The images and movies whose default application is this program.
    static QStringList typesViewedByDefault();

    // Writes only the rows the person changed: a ticked type makes this program the default
    // application of each of its MIME types; an unticked type this program held loses it (the
    // desktop then falls back to the next choice). False, with the reason, when the list
    // cannot be written.
    [[nodiscard]] bool applyDefaultViewers(QString *error = nullptr) const;

protected:
    explicit TLDefaultViewerSheetController(QWidget *parent = nullptr);

private:
    QHash<QString, int> rowStates() const;

    QHash<QString, int> m_startStates; // by extension
};
