#include "Platform/Windows/Alert.h"

#include "Platform/Windows/Window.h"
#include "Platform/Windows/WindowPlacement.h"

#include <QCheckBox>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QResizeEvent>
#include <QTimer>
#include <QWindow>

namespace platform {

namespace {

Alert::Responder &testResponder()
{
    static Alert::Responder responder;
    return responder;
}

// The alert's dialog: a dialog of the window it belongs to (the window manager keeps it above
// that window; its hints ask for no minimise or maximise button), centred over it. A sheet is
// its window's child; an alert for the whole program is not the child of the window it shows
// over, so that a window that goes meanwhile does not take the dialog with it.
class AlertBox : public QMessageBox
{
public:
    AlertBox(Window *sheetParent, QWidget *owner) : QMessageBox(sheetParent), m_owner(owner), m_sheet(sheetParent != nullptr)
    {
    }

    // Makes the box's window, at the size the box will show at, once its text and buttons are
    // set. A window made before (at Qt's default 640 x 480) and shrunk just before it maps was
    // now and then framed and placed by the window manager at the old size and shrunk only
    // afterwards, which left it off the centre of its window.
    void makeWindowAtItsSize()
    {
        ensurePolished();
        adjustSize();
        winId();
        if (m_owner && !m_sheet)
            windowHandle()->setTransientParent(m_owner->window()->windowHandle());
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        // The box takes its size here; the window manager reads its place as it maps it.
        QMessageBox::showEvent(event);
        WindowPlacement::centreOver(this, m_owner);
        // It is placed by its frame before it has one, from the window manager's estimate. A
        // window manager busy enough to answer late gives none, and one may place the alert by
        // its own rules as it maps it, even after it has framed it: while it is new, whenever
        // it is framed, it goes over its window again, by the frame it has. Placing it again
        // where it already is moves nothing.
        if (!m_sheet)
            WindowPlacement::placeAgainWhenFramed(this, WindowPlacement::Framing::EveryTime,
                                                  [this] { WindowPlacement::centreOver(this, m_owner); });
    }

    void resizeEvent(QResizeEvent *event) override
    {
        QMessageBox::resizeEvent(event);
        // Its text may wrap anew after it showed (late under load, when the look above has
        // ended): a box still where it was placed goes over its window again at its new size.
        if (!m_sheet && isVisible())
            WindowPlacement::centreOverAgainWhenResized(this, m_owner, event->oldSize());
    }

    void changeEvent(QEvent *event) override
    {
        QMessageBox::changeEvent(event);
        // Some window managers (openbox) offer every dialog a minimise button whatever its hints
        // say. A minimised alert would leave its window blocked with nothing on the screen to
        // answer: it comes straight back.
        if (event->type() == QEvent::WindowStateChange && isMinimized())
            QTimer::singleShot(0, this, [this] {
                showNormal();
                activateWindow();
            });
    }

private:
    QPointer<QWidget> m_owner;
    const bool m_sheet;
};

} // namespace

void Alert::setTestResponder(Responder responder)
{
    testResponder() = std::move(responder);
}

int Alert::runModal()
{
    return run(nullptr);
}

void Alert::beginSheetModalForWindow(Window *window, const std::function<void(int)> &handler)
{
    const int answer = run(window);
    if (handler)
        handler(answer);
}

int Alert::run(Window *window)
{
    if (m_buttons.isEmpty())
        m_buttons.append(QObject::tr("OK"));
    if (testResponder())
        return testResponder()(*this);

    AlertBox box(window, window ? window : WindowPlacement::ownerOf(nullptr));
    box.setIcon(alertStyle == Critical ? QMessageBox::Critical
                : alertStyle == Informational ? QMessageBox::Information
                                              : QMessageBox::Warning);
    box.setText(messageText);
    box.setInformativeText(informativeText);
    if (window)
        box.setWindowModality(Qt::WindowModal);
    QList<QPushButton *> pushButtons;
    for (const QString &title : std::as_const(m_buttons))
        pushButtons.append(box.addButton(title, QMessageBox::ActionRole));
    box.setDefaultButton(pushButtons.first());
    // Escape answers Cancel where there is one, else the default button, never a button that
    // does something the default does not (such as "Quit").
    QPushButton *escape = pushButtons.first();
    for (QPushButton *button : std::as_const(pushButtons)) {
        if (button->text() == QObject::tr("Cancel"))
            escape = button;
    }
    box.setEscapeButton(escape);
    QCheckBox *suppression = nullptr;
    if (showsSuppressionButton) {
        suppression = new QCheckBox(QObject::tr("Do not show this message again"), &box);
        box.setCheckBox(suppression);
    }
    box.makeWindowAtItsSize();
    box.exec();
    if (suppression)
        suppressionButtonChecked = suppression->isChecked();
    const auto *clicked = box.clickedButton();
    const qsizetype index = pushButtons.indexOf(clicked);
    return FirstButtonReturn + int(index >= 0 ? index : pushButtons.indexOf(escape));
}

} // namespace platform
