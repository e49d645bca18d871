#pragma once

#include "Platform/Documents/WindowController.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLActionTextField.h"

#include <QLabel>
#include <QPointer>

// The program's own About panel: version and build, copyright, and a clickable line that opens
// the acknowledgements as a sheet. One shared instance; its window is restored at launch
// through TLApplication under TLApplication::AboutPanelIdentifier. Main thread only.
class TLAboutPanelController : public platform::WindowController
{
    Q_OBJECT

public:
    static TLAboutPanelController *sharedInstance();

    TLAboutPanelController();
    ~TLAboutPanelController() override;

    platform::Window *acknowledgmentsSheet() const { return m_acknowledgmentsSheet; }
    TLActionTextField *acknowledgmentsText() const { return m_acknowledgmentsText; }
    QLabel *copyrightText() const { return m_copyrightText; }
    QLabel *versionText() const { return m_versionText; }

    void showAcknowledgmentsSheet(QObject *sender);
    void hideAcknowledgmentsSheet(QObject *sender);

    // The version line: the format's "%1" becomes the short version, "%2" the build.
    static QString versionLine(const QString &format, const QString &shortVersion, const QString &build);

protected:
    void loadWindow() override;
    void windowDidLoad() override;

private:
    void awakeFromNib();

    QPointer<platform::Window> m_acknowledgmentsSheet;
    QPointer<TLActionTextField> m_acknowledgmentsText;
    QPointer<QLabel> m_copyrightText;
    QPointer<QLabel> m_versionText;
};
