#include "Platform/Documents/SavePanel.h"

#include "Platform/Types/TypeRegistry.h"
#include "Platform/Windows/Window.h"

#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QGridLayout>
#include <QLineEdit>
#include <QSortFilterProxyModel>

#include <algorithm>

namespace platform {

namespace {

SavePanel::TestRunner &testRunner()
{
    static SavePanel::TestRunner runner;
    return runner;
}

// Keeps folders and the files the panel offers.
class PanelFilter : public QSortFilterProxyModel
{
public:
    PanelFilter(const SavePanel &panel, QObject *parent) : QSortFilterProxyModel(parent), m_panel(panel) {}

protected:
    bool filterAcceptsRow(int row, const QModelIndex &parent) const override
    {
        const auto *files = qobject_cast<const QFileSystemModel *>(sourceModel());
        if (!files)
            return true;
        const QModelIndex index = files->index(row, 0, parent);
        return files->isDir(index) || m_panel.isPathEnabled(files->filePath(index));
    }

public:
    // The allowed types changed: offer the files again.
    void refresh() { invalidateFilter(); }

private:
    const SavePanel &m_panel;
};

QLineEdit *nameField(QFileDialog &dialog)
{
    return dialog.findChild<QLineEdit *>(QStringLiteral("fileNameEdit"));
}

// Puts the name in the dialog's field. The file list's selection goes first: the dialog shows
// every selected file in the field, and would add the former name to the new one.
void setName(QFileDialog &dialog, QLineEdit *field, const QString &name)
{
    for (auto *view : dialog.findChildren<QAbstractItemView *>())
        if (view->selectionModel())
            view->selectionModel()->clearSelection();
    field->setText(name);
}

// Fits the typed name to the allowed types before the dialog accepts it, so that the question
// whether to replace a file asks about the file that will really be written.
class PanelDialog : public QFileDialog
{
public:
    PanelDialog(const SavePanel &panel, bool fitsName, QWidget *parent)
        : QFileDialog(parent), m_panel(panel), m_fitsName(fitsName)
    {
    }

    void accept() override
    {
        const QStringList typed = selectedFiles();
        QLineEdit *field = nameField(*this);
        if (m_fitsName && field && typed.size() == 1 && !QFileInfo(typed.first()).isDir()) {
            // The field's own text is fitted, not the resolved file: a name typed with a folder
            // ("exports/clip", "/tmp/clip") must keep that folder, which the dialog resolves
            // against its current one only if the text still names it.
            const QString text = field->text();
            const QString fitted = m_panel.pathWithAllowedExtension(text);
            if (!text.isEmpty() && fitted != text)
                setName(*this, field, fitted);
        }
        QFileDialog::accept();
    }

private:
    const SavePanel &m_panel;
    bool m_fitsName;
};

} // namespace

SavePanel::~SavePanel() = default;

void SavePanel::setTestRunner(TestRunner runner)
{
    testRunner() = std::move(runner);
}

int SavePanel::runModal()
{
    return run(nullptr);
}

void SavePanel::beginSheetModalForWindow(Window *window, const std::function<void(int)> &handler)
{
    const int answer = run(window);
    if (handler)
        handler(answer);
}

QUrl SavePanel::url() const
{
    const QString chosen = path();
    return chosen.isEmpty() ? QUrl() : QUrl::fromLocalFile(chosen);
}

void SavePanel::choose(const QStringList &paths)
{
    // A folder typed with a slash at its end ("/photos/trip/") is the folder "trip": callers
    // name browsers and messages after the last component.
    m_chosen.clear();
    for (const QString &path : paths)
        m_chosen.append(path.isEmpty() ? path : QDir::cleanPath(path));
}

bool SavePanel::isPathEnabled(const QString &path) const
{
    if (!allowedFileTypes.isEmpty()) {
        const QString type = TypeRegistry::identifierForExtension(QFileInfo(path).suffix());
        const bool allowed =
            !type.isEmpty() &&
            std::any_of(allowedFileTypes.cbegin(), allowedFileTypes.cend(),
                        [&type](const QString &parent) { return TypeRegistry::conformsTo(type, parent); });
        if (!allowed)
            return false;
    }
    return !shouldEnablePath || shouldEnablePath(path);
}

QString SavePanel::pathWithAllowedExtension(const QString &path) const
{
    if (path.isEmpty() || allowsOtherFileTypes || allowedFileTypes.isEmpty())
        return path;
    if (isPathEnabled(path))
        return path;
    const QString extension =
        preferredExtension.isEmpty() ? TypeRegistry::preferredExtension(allowedFileTypes.first()) : preferredExtension;
    if (extension.isEmpty())
        return path;
    const QString suffix = QFileInfo(path).suffix();
    if (!suffix.isEmpty() && !TypeRegistry::identifierForExtension(suffix).isEmpty())
        return path.left(path.size() - suffix.size()) + extension;
    return path + QLatin1Char('.') + extension;
}

QString SavePanel::nameForAllowedTypes(const QString &name) const
{
    if (name.isEmpty() || allowsOtherFileTypes || allowedFileTypes.isEmpty())
        return name;
    const QString suffix = QFileInfo(name).suffix();
    const QString type = TypeRegistry::identifierForExtension(suffix);
    if (!type.isEmpty() && allowedFileTypes.contains(type))
        return name;
    const QString extension =
        preferredExtension.isEmpty() ? TypeRegistry::preferredExtension(allowedFileTypes.first()) : preferredExtension;
    if (extension.isEmpty())
        return pathWithAllowedExtension(name);
    if (!type.isEmpty())
        return name.left(name.size() - suffix.size()) + extension;
    return name + QLatin1Char('.') + extension;
}

void SavePanel::setAllowedFileTypes(const QStringList &types)
{
    allowedFileTypes = types;
    if (!choosesNewFile())
        return;
    if (QLineEdit *field = m_dialog ? nameField(*m_dialog) : nullptr) {
        if (auto *filter = dynamic_cast<PanelFilter *>(m_dialog->proxyModel()))
            filter->refresh();
        if (!field->text().isEmpty())
            setName(*m_dialog, field, nameForAllowedTypes(field->text()));
        return;
    }
    if (!nameFieldStringValue.isEmpty())
        nameFieldStringValue = nameForAllowedTypes(nameFieldStringValue);
}

void SavePanel::configureDialog(QFileDialog &dialog) const
{
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!nameFieldStringValue.isEmpty())
        dialog.selectFile(nameFieldStringValue);
}

int SavePanel::run(Window *window)
{
    m_chosen.clear();
    int answer = Cancel;
    if (testRunner()) {
        answer = testRunner()(*this);
    } else {
        PanelDialog dialog(*this, choosesNewFile(), window);
        m_dialog = &dialog;
        dialog.setObjectName(dialogObjectName());
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        dialog.setOption(QFileDialog::ReadOnly, !canCreateDirectories);
        dialog.setOption(QFileDialog::DontConfirmOverwrite, !confirmsReplacing);
        if (window)
            dialog.setWindowModality(Qt::WindowModal);
        if (!title.isEmpty())
            dialog.setWindowTitle(title);
        if (!prompt.isEmpty())
            dialog.setLabelText(QFileDialog::Accept, prompt);
        if (!directory.isEmpty())
            dialog.setDirectory(directory);
        dialog.setProxyModel(new PanelFilter(*this, &dialog));
        configureDialog(dialog);
        if (!message.isEmpty())
            dialog.setToolTip(message);
        if (accessoryView) {
            if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
                grid->addWidget(accessoryView, grid->rowCount(), 0, 1, grid->columnCount());
                accessoryView->show();
            }
        }
        answer = dialog.exec() == QDialog::Accepted ? OK : Cancel;
        m_dialog = nullptr;
        if (accessoryView) {
            accessoryView->hide();
            accessoryView->setParent(nullptr);
        }
        if (answer == OK) {
            choose(dialog.selectedFiles());
            directory = dialog.directory().absolutePath();
        }
    }
    if (answer != OK) {
        m_chosen.clear();
        answer = Cancel;
    } else if (choosesNewFile() && !m_chosen.isEmpty()) {
        m_chosen.first() = pathWithAllowedExtension(m_chosen.first());
    }
    if (didEnd)
        didEnd(*this, answer);
    return answer;
}

} // namespace platform
