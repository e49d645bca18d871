/*
 * Checks the about panel's version text, its window names, its labels and the sheet behind its
 * acknowledgments link. The tests reach the panel through one shared controller, so what one
 * leaves open the next would find; the sheet test therefore hides the sheet and closes the panel
 * at its end.
 */
#include "tests/Tessellaray/Core/TLAboutPanelControllerTest.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Windows/Window.h"
#include "Tessellaray/Source/Core/TLAboutPanelController.h"
#include "Tessellaray/Source/Core/TLActionTextField.h"
#include "Tessellaray/Source/Core/TLApplication.h"

#include <QLabel>
#include <QTest>

void TLAboutPanelControllerTest::versionLine()
{
    QCOMPARE(TLAboutPanelController::versionLine(QStringLiteral("Version %1 (%2)"), QStringLiteral("2.4"),
                                                 QStringLiteral("407")),
             QStringLiteral("Version 2.4 (407)"));
}

void TLAboutPanelControllerTest::panelTexts()
{
    TLAboutPanelController *controller = TLAboutPanelController::sharedInstance();
    // Asking again must give the same object, not a second panel.
    QCOMPARE(TLAboutPanelController::sharedInstance(), controller);
    platform::Window *panel = controller->window();
    QVERIFY(panel);
    QCOMPARE(panel->objectName(), QStringLiteral("AboutPanel"));
    QCOMPARE(panel->restorationClass(), QStringLiteral("TLApplication"));
    QCOMPARE(panel->restorationIdentifier(), QStringLiteral("com.tessellaray.Tessellaray.window.about"));

    // findChild gives null when no child has both this name and this type, so each result is
    // verified before use; a failed check ends the test there.
    auto *version = panel->findChild<QLabel *>(QStringLiteral("versionText"));
    QVERIFY(version);
    // The expected text is built from the bundle's own values, so a new version number needs no
    // change here.
    QCOMPARE(version->text(), QStringLiteral("Version %1 (%2)").arg(platform::Bundle::shortVersion()).arg(platform::Bundle::buildNumber()));
    auto *copyright = panel->findChild<QLabel *>(QStringLiteral("copyrightText"));
    QVERIFY(copyright);
    QCOMPARE(copyright->text(), platform::Bundle::copyright());
    auto *acknowledgments = panel->findChild<TLActionTextField *>(QStringLiteral("acknowledgmentsText"));
    QVERIFY(acknowledgments);
    QVERIFY(acknowledgments->onlyTextIsClickable());
}

void TLAboutPanelControllerTest::acknowledgmentsSheet()
{
    TLAboutPanelController *controller = TLAboutPanelController::sharedInstance();
    controller->showWindow();
    platform::Window *panel = controller->window();
    QVERIFY(panel->isVisible());
    TLActionTextField *link = controller->acknowledgmentsText();
    // Only the text reacts to clicks, so the click lands 3 pixels from the left edge at half
    // height; the middle of the field could be blank.
    QTest::mouseClick(link, Qt::LeftButton, {}, QPoint(3, link->height() / 2));
    QCOMPARE(panel->attachedSheet(), controller->acknowledgmentsSheet());
    controller->hideAcknowledgmentsSheet(nullptr);
    QCOMPARE(panel->attachedSheet(), nullptr);
    controller->close();
}
