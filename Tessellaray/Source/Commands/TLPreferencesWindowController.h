#pragma once

#include "Platform/Documents/WindowController.h"
#include "Tessellaray/Source/Core/TLPasswordPanelController.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QPointer>
#include <QPushButton>
#include <QToolBar>
#include <QStringList>

#include <functional>
#include <memory>


// The preferences window: panes chosen from a toolbar (general, advanced, and a hidden one
// while "ShowHiddenPreferences" is on), their controls tied to preferences through
// TLPreferenceBinding. The controller repairs out-of-range preferences when the window is first
// made, runs the password dialogs of the recent items, the default-viewer sheet and the
// speech-commands sheet. The pane
// shown last is kept in "CurrentPreferencePane", the window's top-left corner under
// "PreferencesWindow". One instance for the process. Main thread only.
class TLPreferencesWindowController : public platform::WindowController
{
    Q_OBJECT

public:
    static inline const QString GeneralPane = QStringLiteral("com.tessellaray.Tessellaray.preferencesToolbar.general");
    static inline const QString AdvancedPane = QStringLiteral("com.tessellaray.Tessellaray.preferencesToolbar.advanced");
    static inline const QString HiddenPane = QStringLiteral("com.tessellaray.Tessellaray.preferencesToolbar.hidden");
    static inline const QString FrameName = QStringLiteral("PreferencesWindow");

    static TLPreferencesWindowController *sharedInstance();
    static bool exists();
    static void hide();
    ~TLPreferencesWindowController() override;

    void showWindow();
    // Shows the pane; an unknown identifier, or the hidden one while hidden preferences are
    // off, shows the general pane. The identifier used is stored.
    void showPaneWithIdentifier(const QString &identifier);
    QString currentPaneIdentifier() const { return m_currentPane; }
    QString windowTitleForIdentifier(const QString &identifier) const;
    // Resets "OpenInPlace", "MovieSkipTime" and "ThumbnailSize" to their defaults when they
    // hold a value the window does not offer.
    static void validatePreferences();

    // The recent items' password: the check box turns protection on or off, the button changes
    // the password. Each runs a password dialog over the window.
    void toggleRecentItemsPasswordProtection(QObject *sender = nullptr);
    void changeRecentItemsPassword(QObject *sender = nullptr);
    // Runs the default-viewer sheet; OK writes the changed types to the desktop's list.
    void setDefaultViewer(QObject *sender = nullptr);
    // Runs the speech-commands sheet over the window.
    void editSpeechCommands(QObject *sender = nullptr);

    // How a password dialog is run: prompt, fields (1 current; 2 new and verification; 3 all
    // three), keychain box (0 off, 1 on, 2 not offered), validation of the current password
    // and the answer. Tests answer the dialogs themselves; empty: the password panel as a sheet.
    using PasswordDialog = std::function<void(const QString &prompt, int fields, int keychain,
                                              TLPasswordPanelController::ValidationHandler validation,
                                              TLPasswordPanelController::CompletionHandler completion)>;
    static void setPasswordDialog(PasswordDialog dialog);

    QWidget *pane(const QString &identifier) const;
    QCheckBox *passwordProtectButton() const { return m_passwordProtectButton; }
    QPushButton *changePasswordButton() const { return m_changePasswordButton; }
    QComboBox *recentItemsPopUp() const { return m_recentItemsPopUp; }
    QToolBar *toolbar() const { return m_toolbar; }
    // Set when "NumberOfRecentItems" changes; the recent items are trimmed to the new maximum
    // when the window closes, so that lowering it and raising it again loses nothing.
    bool recentItemsNeedsTrim() const { return m_recentItemsNeedsTrim; }

protected:
    TLPreferencesWindowController();
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeGeneralPane();
    QWidget *makeAdvancedPane();
    QWidget *makeHiddenPane();
    void updatePasswordControls();
    void windowWillClose();
    void runPasswordDialog(const QString &prompt, int fields, int keychain,
                           TLPasswordPanelController::ValidationHandler validation,
                           TLPasswordPanelController::CompletionHandler completion);

    QString m_currentPane;
    bool m_recentItemsNeedsTrim = false;
    QPointer<QToolBar> m_toolbar;
    QPointer<QAction> m_hiddenAction;
    QPointer<QWidget> m_general;
    QPointer<QWidget> m_advanced;
    QPointer<QWidget> m_hidden;
    QPointer<QCheckBox> m_passwordProtectButton;
    QPointer<QPushButton> m_changePasswordButton;
    QPointer<QComboBox> m_recentItemsPopUp;
    std::unique_ptr<TLPasswordPanelController> m_passwordPanel;
};

