/*
 * Shows a modal list of items that could not be found and turns the button pressed into a result
 * code. A responder kept in a function-local static takes the place of the window when one is set,
 * and its answer is returned as it is. Otherwise the rows become list entries, the dialog runs its
 * own event loop, and the button handlers write the answer into a local variable that is returned
 * when the loop ends.
 */
#include "Tessellaray/Source/Core/TLMissingItemsPanelController.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

TLMissingItemsPanelController::Responder &testResponder()
{
    static TLMissingItemsPanelController::Responder responder;
    return responder;
}

QString tr(const char *text)
{
    return QApplication::translate("TLMissingItemsPanelController", text);
}

} // namespace

void TLMissingItemsPanelController::setTestResponder(Responder responder)
{
    testResponder() = std::move(responder);
}

int TLMissingItemsPanelController::runWithItems(const QList<QVariantMap> &rows)
{
    if (testResponder())
        return testResponder()(rows);

    QDialog panel(QApplication::activeWindow());
    panel.setObjectName(QStringLiteral("MissingItemsPanel"));
    panel.setWindowTitle(tr("Missing Items"));
    auto *message = new QLabel(rows.size() == 1 ? tr("This item cannot be found:")
                                                : tr("These items cannot be found:"),
                               &panel);
    auto *list = new QListWidget(&panel);
    list->setIconSize(QSize(48, 48));
    list->setSelectionMode(QAbstractItemView::NoSelection);
    for (const QVariantMap &row : rows) {
        const QString volume = row.value(QStringLiteral("volume")).toString();
        const QString name = row.value(QStringLiteral("name")).toString();
        // Passing the list as parent appends the entry and gives the list ownership of it.
        auto *entry = new QListWidgetItem(volume.isEmpty() ? name : name + QStringLiteral("\n") + volume, list);
        const QImage thumbnail = row.value(QStringLiteral("thumbnail")).value<QImage>();
        if (!thumbnail.isNull())
            entry->setIcon(QIcon(QPixmap::fromImage(thumbnail)));
    }
    auto *buttons = new QDialogButtonBox(&panel);
    QPushButton *open = buttons->addButton(tr("Open Others"), QDialogButtonBox::AcceptRole);
    // A button with the action role makes the box emit neither accepted nor rejected, so Skip
    // needs its own clicked connection to close the panel.
    QPushButton *skip = buttons->addButton(tr("Skip"), QDialogButtonBox::ActionRole);
    buttons->addButton(QDialogButtonBox::Cancel);
    open->setDefault(true);
    // Starts as Cancel because the Cancel button, Escape and closing the window do not write it.
    int result = Cancel;
    // The handlers capture locals by reference, which holds because exec() blocks in this scope
    // until the panel is closed.
    QObject::connect(open, &QPushButton::clicked, &panel, [&] { result = OpenOthers; panel.accept(); });
    QObject::connect(skip, &QPushButton::clicked, &panel, [&] { result = Skip; panel.accept(); });
    QObject::connect(buttons, &QDialogButtonBox::rejected, &panel, &QDialog::reject);
    auto *layout = new QVBoxLayout(&panel);
    layout->addWidget(message);
    layout->addWidget(list);
    layout->addWidget(buttons);
    panel.resize(420, 320);
    panel.exec();
    return result;
}
