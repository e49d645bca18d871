#pragma once

#include <QPointer>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

class QFileDialog;

namespace platform {

class Window;

// The panel that asks where to save: a file dialog (Qt's own, not the desktop's, so that an
// accessory view can sit under the file list) with a title, a prompt for the accept button,
// a start folder and name, and the allowed types. OpenPanel asks for files to open.
//
// The accessory view stays the caller's: it is shown in the dialog while the panel runs and
// taken out again (hidden, without a parent) when the panel ends, whatever the answer.
//
// Tests answer panels through setTestRunner(): the runner sees the panel, chooses with
// choose() and answers OK or Cancel; no dialog is shown then.
class SavePanel
{
public:
    enum Response { Cancel = 0, OK = 1 };

    virtual ~SavePanel();

    QString title;
    QString prompt;
    QString message;
    // The folder the panel starts in; after OK, the folder it was left in.
    QString directory;
    // The proposed file name (save) or the file to select.
    QString nameFieldStringValue;
    // Type identifiers; files whose extension's type conforms to none are not offered. Empty
    // allows everything. Change it through setAllowedFileTypes() while the panel runs.
    QStringList allowedFileTypes;
    // When off, a chosen name whose extension is not of an allowed type gets the first
    // allowed type's extension.
    bool allowsOtherFileTypes = false;
    // The extension such a name gets; empty: the first allowed type's preferred one.
    QString preferredExtension;
    bool canCreateDirectories = true;
    // Off for callers that ask about replacing files themselves, once the panel has ended.
    bool confirmsReplacing = true;
    // Kept for callers that remember the choice; the dialog always shows extensions.
    bool extensionHidden = false;
    QPointer<QWidget> accessoryView;
    // Further say on which files are offered (folders always are); none offers every file.
    std::function<bool(const QString &path)> shouldEnablePath;
    // Called once the panel has ended, whatever the answer and however it ran (modal or over a
    // window), before the answer goes back to the caller: the panel then holds what the person
    // left in it (directory, extensionHidden, the chosen file).
    std::function<void(SavePanel &panel, int response)> didEnd;

    int runModal();
    // Window-modal over the window; the handler gets the answer.
    void beginSheetModalForWindow(Window *window, const std::function<void(int)> &handler);

    // The chosen file (the first of them for an open panel); empty until OK.
    QString path() const { return m_chosen.value(0); }
    QUrl url() const;

    // Whether the panel offers the file: its type (by extension) is allowed and
    // shouldEnablePath agrees.
    bool isPathEnabled(const QString &path) const;
    // The name made to fit allowedFileTypes, as the panel hands it back: an extension of
    // another known type is replaced by the first allowed type's, any other name gets it added.
    QString pathWithAllowedExtension(const QString &path) const;
    // The entries of the dialog's type box, the chosen one first: the allowed types, named by
    // their descriptions with their extensions (the preferred one first); a save panel adds
    // allFilesFilter(), under which the list shows every file, and that alone is the entry when
    // every type is allowed. The list always shows what the chosen entry names.
    QStringList nameFilters() const;
    static QString allFilesFilter();
    // Sets the allowed types, and makes the proposed name (the name typed so far, while the
    // panel runs) fit them, so the name shown is the file that will be written: a name whose
    // extension is not of one of the types itself gets the preferred extension, also where
    // its type conforms to one of them (".m4a" once MPEG-4 movies are asked for).
    void setAllowedFileTypes(const QStringList &types);

    // For test runners (and the dialog): the answer's files.
    void choose(const QStringList &paths);

    using TestRunner = std::function<int(SavePanel &)>;
    static void setTestRunner(TestRunner runner);

protected:
    virtual void configureDialog(QFileDialog &dialog) const;
    virtual QString dialogObjectName() const { return QStringLiteral("SavePanel"); }
    // A save panel names a new file (its extension is made to fit); an open panel does not.
    virtual bool choosesNewFile() const { return true; }

    QStringList m_chosen;

private:
    int run(Window *window);
    // The name as setAllowedFileTypes() leaves it.
    QString nameForAllowedTypes(const QString &name) const;
    // Gives the running dialog's type box nameFilters(), the first one chosen.
    void showNameFilters();

    QPointer<QFileDialog> m_dialog;
};

} // namespace platform
