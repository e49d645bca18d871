#pragma once

#include "Platform/Documents/WindowController.h"
#include "Platform/Windows/WindowDelegate.h"

#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QWidget;

namespace platform {
class Operation;
class OperationQueue;
class Window;
}

// Asks for a password with one field (the password of a protected store), two (a new password
// and its verification) or three (the current one, a new one and its verification), as a sheet
// or as an application-modal panel. A successful run answers [validation password, completion
// password]. The entries live only in the panel's fields and are cleared when a run ends.
// Main thread only. A controller serves one run at a time and must outlive a sheet it runs.
//
// The validation handler runs off the main thread: checking a password derives a key, which
// may take seconds, and the windows keep working meanwhile. It may use only what it captured
// (a stored verifier, say), never the panel or other windows. While it runs, the fields and OK
// wait; Cancel ends the run at once and its answer is dropped.
class TLPasswordPanelController : public platform::WindowController, public platform::WindowDelegate
{
    Q_OBJECT

public:
    using ValidationHandler = std::function<bool(const QString &password)>;
    using CompletionHandler = std::function<void(const std::optional<QStringList> &result, bool saveInKeychain)>;

    enum KeychainMode { KeychainUnchecked = 0, KeychainChecked = 1, KeychainHidden = 2 };

    static std::unique_ptr<TLPasswordPanelController> passwordPanelController();

    TLPasswordPanelController();
    ~TLPasswordPanelController() override;

    // Returns at once; the completion handler later receives the result (or nullopt) and the
    // state of the keychain box.
    void runForWindow(platform::Window *window, const QString &prompt, int fields, int keychain,
                      ValidationHandler validationHandler, CompletionHandler completionHandler);
    // Returns when the panel closes. The keychain box's state is written through saveInKeychain
    // when given, after Cancel too.
    std::optional<QStringList> runWithText(const QString &prompt, int fields, int keychain,
                                           ValidationHandler validationHandler, bool *saveInKeychainOut = nullptr);

    void ok(QObject *sender);
    void cancel(QObject *sender);

    bool failedValidation() const { return m_failedValidation; }
    // OK was pressed and the validation handler has not answered yet.
    bool isValidating() const { return m_validation != nullptr; }
    void setFailedValidation(bool failed);
    bool saveInKeychain() const;
    void setSaveInKeychain(bool save);
    bool suppressesKeychainOption() const;
    void setSuppressesKeychainOption(bool suppresses);
    int fieldCount() const { return m_fieldCount; }
    // Resizes the window by 30 points a field, its top-left corner kept.
    void setFieldCount(int count);

    QLabel *text() const;
    QLabel *alert() const;

    QString password1() const;
    void setPassword1(const QString &password);
    QString password2() const;
    void setPassword2(const QString &password);
    QString password3() const;
    void setPassword3(const QString &password);

    bool requiresCurrentPassword() const { return m_fieldCount > 2; }
    bool requiresVerification() const { return m_fieldCount > 1; }
    QString validationPassword() const { return password1(); }
    QString completionPassword() const { return requiresCurrentPassword() ? password2() : password1(); }
    QString verificationPassword1() const { return completionPassword(); }
    QString verificationPassword2() const { return password3(); }
    bool canValidate() const;

    // The window's close button cancels.
    bool windowShouldClose(platform::Window *window) override;

private:
    // Ending: the modal loop was told to stop and has not returned yet; a second answer must not
    // replace the first.
    enum class Run { None, Sheet, Modal, Ending };

    void setUp(const QString &prompt, int fields, int keychain, ValidationHandler validationHandler,
               CompletionHandler completionHandler);
    void passwordDidChange();
    void validate();
    void stopValidating();
    void updateRows();
    // Fits the panel's height to the prompt at the panel's width.
    void sizeToFitPrompt();
    void end(int code);
    void finish(int code);
    QStringList result() const;
    void clearPasswords();

    Run m_run = Run::None;
    bool m_observing = false;
    bool m_failedValidation = false;
    int m_fieldCount = 3;
    ValidationHandler m_validationHandler;
    std::unique_ptr<platform::OperationQueue> m_validationQueue;
    std::shared_ptr<platform::Operation> m_validation;
    CompletionHandler m_completionHandler;
    QPointer<platform::Window> m_sheetParent;
    QMetaObject::Connection m_parentClosing;

    QPointer<QLabel> m_text;
    QPointer<QLabel> m_alert;
    QLabel *m_label1 = nullptr;
    QWidget *m_row2 = nullptr;
    QWidget *m_row3 = nullptr;
    QLineEdit *m_field1 = nullptr;
    QLineEdit *m_field2 = nullptr;
    QLineEdit *m_field3 = nullptr;
    QCheckBox *m_keychainBox = nullptr;
    QPushButton *m_okButton = nullptr;
};
