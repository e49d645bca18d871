#pragma once

#include "Platform/Documents/WindowController.h"

#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QString>

#include <functional>
#include <optional>


// The small modal panel that asks for the name of a new adjustment preset. The name field
// edits name(); OK is enabled while the name is not empty. Made afresh for each use.
//
// Main thread only.
class TLSavePresetPanelController : public platform::WindowController
{
    Q_OBJECT

public:
    static TLSavePresetPanelController *savePresetPanelController();
    TLSavePresetPanelController();
    ~TLSavePresetPanelController() override;

    // Proposes "Untitled Preset <now>", runs the panel modally and answers the name as the
    // person left it, or none when cancelled. Given the window whose settings are saved, the
    // panel comes down over it where a sheet would.
    std::optional<QString> run(platform::Window *over = nullptr);
    void ok(QObject *sender);
    void cancel(QObject *sender);

    QString name() const { return m_name; }
    void setName(const QString &name);
    bool canSave() const { return !m_name.isEmpty(); }

    QLineEdit *nameField() const { return m_nameField; }
    QPushButton *okButton() const { return m_okButton; }

    // Tests answer the panel through this instead of a modal run: it gets the controller, with
    // the proposed name in place, and answers the run's code (1 OK, 0 Cancel).
    using PanelRunner = std::function<int(TLSavePresetPanelController *)>;
    static void setPanelRunner(PanelRunner runner);

Q_SIGNALS:
    void nameChanged(const QString &name);

private:
    QString m_name;
    QPointer<QLineEdit> m_nameField;
    QPointer<QPushButton> m_okButton;
};
