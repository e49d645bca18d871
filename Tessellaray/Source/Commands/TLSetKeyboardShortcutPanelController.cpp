/*
 * Captures one key combination for a menu command and hands it back as a key and a modifier mask.
 * runForItem() clears the last answer, filters the whole application's events and blocks in
 * exec(). Meanwhile eventFilter() passes the panel's key presses to keyDown(), which has
 * keyEquivalentForEvent() translate them and then checks the result. An accepted or removed
 * shortcut is put in m_shortcut before done(1) ends the run; cancel() leaves it unset and ends
 * with 0. No menu is changed here.
 */
#include "Tessellaray/Source/Commands/TLSetKeyboardShortcutPanelController.h"

#include "Platform/Actions/ModifierFlags.h"
#include "Platform/Application/Application.h"
#include "Platform/Menus/Menu.h"
#include "Platform/Menus/MenuItem.h"
#include "Platform/Windows/Alert.h"
#include "Platform/Windows/WindowPlacement.h"
#include "Tessellaray/Source/Commands/TLMenuShortcuts.h"
#include "Tessellaray/Source/Core/TLMenu.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Belongs to the parent when there is one; without it the caller has to delete the panel.
TLSetKeyboardShortcutPanelController *TLSetKeyboardShortcutPanelController::setKeyboardShortcutPanelController(QWidget *parent)
{
    return new TLSetKeyboardShortcutPanelController(parent);
}

TLSetKeyboardShortcutPanelController::TLSetKeyboardShortcutPanelController(QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SetKeyboardShortcutPanel"));
    setWindowTitle(tr("Set Keyboard Shortcut"));
    auto *layout = new QVBoxLayout(this);
    m_prompt = new QLabel(this);
    m_prompt->setObjectName(QStringLiteral("prompt"));
    m_prompt->setWordWrap(true);
    layout->addWidget(m_prompt);
    auto *buttons = new QHBoxLayout;
    auto *removeButton = new QPushButton(tr("Remove"), this);
    removeButton->setObjectName(QStringLiteral("removeButton"));
    auto *cancelButton = new QPushButton(tr("Cancel"), this);
    cancelButton->setObjectName(QStringLiteral("cancelButton"));
    // Keys are captured; the buttons take clicks only.
    for (QPushButton *button : {removeButton, cancelButton}) {
        button->setFocusPolicy(Qt::NoFocus);
        button->setAutoDefault(false);
    }
    connect(removeButton, &QPushButton::clicked, this, [this] { remove(this); });
    connect(cancelButton, &QPushButton::clicked, this, [this] { cancel(this); });
    buttons->addWidget(removeButton);
    buttons->addStretch(1);
    buttons->addWidget(cancelButton);
    layout->addLayout(buttons);
}

// shortcut may be null. A cancelled run leaves it an empty map, whereas Remove gives a map with an
// empty key and modifiers 0.
int TLSetKeyboardShortcutPanelController::runForItem(const QVariantMap &item, QVariantMap *shortcut)
{
    m_item = item;
    m_shortcut.reset();
    m_prompt->setText(tr("Press the new shortcut for “%1”.").arg(item.value(TLShortcutRecord::titleKey).toString()));
    // Every key press of the run comes here first, also those the menus' shortcuts would take.
    qApp->installEventFilter(this);
    const int result = exec();
    qApp->removeEventFilter(this);
    hide();
    if (shortcut)
        *shortcut = m_shortcut.value_or(QVariantMap());
    return result;
}

void TLSetKeyboardShortcutPanelController::showEvent(QShowEvent *event)
{
    // QDialog positions itself in its own showEvent(), so the centring has to follow it.
    QDialog::showEvent(event);
    // Over the Keyboard Shortcuts panel that asks, as the window manager maps it.
    platform::WindowPlacement::centreOver(this, parentWidget() ? parentWidget()->window()
                                                               : platform::WindowPlacement::ownerOf(this));
}

bool TLSetKeyboardShortcutPanelController::eventFilter(QObject *watched, QEvent *event)
{
    auto *widget = qobject_cast<QWidget *>(watched);
    // isAncestorOf() holds only within one window, so keys typed in an alert that keyDown() opens
    // are not captured, although the filter is still installed.
    const bool ours = widget && (widget == this || isAncestorOf(widget));
    // Qt sends ShortcutOverride before it tries shortcuts. Accepting it makes the key arrive as an
    // ordinary KeyPress instead of triggering the menu item that holds it.
    if (ours && event->type() == QEvent::ShortcutOverride) {
        event->accept();
        return true;
    }
    // Consumed even when keyDown() refuses the key, so Escape does not reach QDialog and close the
    // panel; without Ctrl it beeps.
    if (ours && event->type() == QEvent::KeyPress) {
        keyDown(static_cast<QKeyEvent *>(event));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString TLSetKeyboardShortcutPanelController::keyEquivalentForEvent(const QKeyEvent *event, quint32 *modifiers)
{
    quint32 mask = ShortcutModifierFlags(platform::modifierMaskFromQt(event->modifiers()));
    const int key = event->key();
    QString equivalent;
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
    case Qt::Key_Super_L:
    case Qt::Key_Super_R:
    case Qt::Key_Hyper_L:
    case Qt::Key_Hyper_R:
    case Qt::Key_CapsLock:
    case Qt::Key_unknown:
    case 0:
        break;
    default:
        // Qt reports the same upper-case key code with and without Shift, so the mask decides the
        // case: Ctrl+K gives "k", Ctrl+Shift+K gives "K" with Shift taken out of the mask.
        if (key >= Qt::Key_A && key <= Qt::Key_Z) {
            const QChar letter = QChar(key);
            // A shifted letter is kept as the upper-case letter without Shift.
            if (mask & platform::ModifierShift) {
                equivalent = letter.toUpper();
                mask &= ~quint32(platform::ModifierShift);
            } else {
                equivalent = letter.toLower();
            }
        } else if (key < Qt::Key_Escape) {
            // Codes below Key_Escape are characters. Shift stays in the mask here, unlike for
            // letters.
            equivalent = QChar(key);
        } else {
            equivalent = QKeySequence(key).toString(QKeySequence::PortableText);
        }
    }
    if (modifiers)
        *modifiers = mask;
    return equivalent;
}

// A false return leaves the panel running with m_shortcut unset, so that another combination can
// be tried.
bool TLSetKeyboardShortcutPanelController::keyDown(QKeyEvent *event)
{
    quint32 modifiers = 0;
    const QString key = keyEquivalentForEvent(event, &modifiers);
    // Passed over silently, or pressing Shift first on the way to Ctrl+Shift+K would beep.
    if (key.isEmpty())
        return false;
    if (!(modifiers & platform::ModifierCommand)) {
        QApplication::beep();
        return false;
    }
    const QString display = ShortcutDisplayString(key, modifiers);
    // Checked before the menu lookup, so a reserved combination is refused outright and cannot be
    // confirmed with "Use it anyway?".
    if (IsReservedAutoShortcut(key, modifiers)) {
        platform::Alert alert;
        alert.messageText = tr("Reserved shortcut");
        alert.informativeText = tr("%1 is reserved for other uses.").arg(display);
        alert.addButton(tr("OK"));
        alert.runModal();
        return false;
    }
    auto *app = platform::Application::shared();
    if (const platform::MenuItem *holder = TLMenu::itemInMenu(app ? app->mainMenu() : nullptr, key, modifiers)) {
        platform::Alert alert;
        alert.messageText = tr("Shortcut already in use");
        alert.informativeText =
            tr("%1 is already used for \"%2\". Use it anyway?").arg(display, ShortcutTitleForMenuItem(holder));
        alert.addButton(tr("OK"));
        alert.addButton(tr("Cancel"));
        // OK was added first, so it is the first button. Agreeing only records the shortcut; the
        // holder keeps its own.
        if (alert.runModal() != platform::Alert::FirstButtonReturn)
            return false;
    }
    m_shortcut = QVariantMap{{TLShortcutRecord::keyKey, key}, {TLShortcutRecord::modifiersKey, qint64(modifiers)}};
    done(1);
    return true;
}

void TLSetKeyboardShortcutPanelController::cancel(QObject *)
{
    done(0);
}

void TLSetKeyboardShortcutPanelController::remove(QObject *)
{
    // Ends with 1, as an accepted key does, because the removal is a change for the caller to
    // apply.
    m_shortcut = QVariantMap{{TLShortcutRecord::keyKey, QString()}, {TLShortcutRecord::modifiersKey, qint64(0)}};
    done(1);
}
