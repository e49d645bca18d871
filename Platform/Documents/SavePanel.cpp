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

// Keeps folders and the files the panel offers: those of the allowed types, or every file
// while the type box says so.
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
        if (files->isDir(index))
            return true;
        const QString path = files->filePath(index);
        if (m_everyFile)
            return !m_panel.shouldEnablePath || m_panel.shouldEnablePath(path);
        return m_panel.isPathEnabled(path);
    }

public:
    // The allowed types or the chosen entry of the type box changed: offer the files again.
    void refresh(const QString &chosenFilter)
    {
        m_everyFile = chosenFilter == SavePanel::allFilesFilter();
        invalidateFilter();
    }

private:
    const SavePanel &m_panel;
    bool m_everyFile = false;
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

QString SavePanel::allFilesFilter()
{
    return QFileDialog::tr("All Files (*)");
}

QStringList SavePanel::nameFilters() const
{
    if (allowedFileTypes.isEmpty())
        return {allFilesFilter()};
    QStringList descriptions;
    // The preferred extension first: the dialog gives a typed name the first one when the
    // person picks the entry.
    QStringList extensions;
    const QString first = preferredExtension.isEmpty()
                              ? TypeRegistry::preferredExtension(allowedFileTypes.first())
                              : preferredExtension;
    if (!first.isEmpty())
        extensions.append(first.toLower());
    for (const QString &type : allowedFileTypes) {
        const QString description = TypeRegistry::description(type);
        descriptions.append(description.isEmpty() ? type : description);
        for (const QString &extension :
             TypeRegistry::extensions(type) + TypeRegistry::extensionsConformingTo(type))
            if (!extensions.contains(extension))
                extensions.append(extension);
    }
    QStringList patterns;
    for (const QString &extension : std::as_const(extensions))
        patterns.append(QStringLiteral("*.") + extension);
    QStringList filters{QStringLiteral("%1 (%2)").arg(descriptions.join(QStringLiteral(", ")),
                                                      patterns.join(QLatin1Char(' ')))};
    // Seeing the folder's other files helps to name a new one; an open panel offers only what
    // can be opened.
    if (choosesNewFile())
        filters.append(allFilesFilter());
    return filters;
}

void SavePanel::showNameFilters()
{
    if (!m_dialog)
        return;
    const QStringList filters = nameFilters();
    m_dialog->setNameFilters(filters);
    m_dialog->selectNameFilter(filters.first());
    if (auto *filter = dynamic_cast<PanelFilter *>(m_dialog->proxyModel()))
        filter->refresh(filters.first());
}

void SavePanel::setAllowedFileTypes(const QStringList &types)
{
    allowedFileTypes = types;
    if (m_dialog)
        showNameFilters();
    if (!choosesNewFile())
        return;
    if (QLineEdit *field = m_dialog ? nameField(*m_dialog) : nullptr) {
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
        auto *filter = new PanelFilter(*this, &dialog);
        dialog.setProxyModel(filter);
        QObject::connect(&dialog, &QFileDialog::filterSelected, filter,
                         [filter](const QString &chosen) { filter->refresh(chosen); });
        // Before the name goes in: the dialog gives the name the extension of the type chosen.
        showNameFilters();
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
