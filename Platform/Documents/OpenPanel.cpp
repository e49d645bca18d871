/*
 * Sets up the file dialog for picking existing files or folders, and gives the chosen paths back
 * as file URLs.
 */
#include "Platform/Documents/OpenPanel.h"

#include <QAbstractItemView>
#include <QFileDialog>

namespace platform {

QList<QUrl> OpenPanel::urls() const
{
    QList<QUrl> result;
    for (const QString &chosen : m_chosen)
        result.append(QUrl::fromLocalFile(chosen));
    return result;
}

void OpenPanel::configureDialog(QFileDialog &dialog) const
{
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    if (canChooseDirectories && !canChooseFiles) {
        dialog.setFileMode(QFileDialog::Directory);
        // The dialog picks one folder unless its views are told otherwise.
        if (allowsMultipleSelection) {
            for (const char *name : {"listView", "treeView"}) {
                // These are the object names inside Qt's own dialog, which run() forces by turning
                // the native one off; a view that isn't found is skipped.
                if (auto *view = dialog.findChild<QAbstractItemView *>(QLatin1String(name)))
                    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
            }
        }
    } else {
        dialog.setFileMode(allowsMultipleSelection ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
    }
    // Comes after the file mode, so the name is selected under the mode just set.
    if (!nameFieldStringValue.isEmpty())
        dialog.selectFile(nameFieldStringValue);
}

} // namespace platform
