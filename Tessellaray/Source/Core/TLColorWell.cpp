/*
 * Shows a colour as a button and edits it through one dialog shared by all wells. A click makes a
 * well the active one, and the dialog's colour changes then go to that well through setColor,
 * which repaints it and emits colorChanged.
 */
#include "Tessellaray/Source/Core/TLColorWell.h"

#include <QColorDialog>
#include <QCoreApplication>
#include <QPainter>
#include <QPointer>

namespace {

QPointer<TLColorWell> &activeWell()
{
    // A QPointer clears itself when its well is destroyed, so the panel's handler never reaches a
    // dead well.
    static QPointer<TLColorWell> well;
    return well;
}

} // namespace

QColorDialog *TLColorWell::sharedColorPanel()
{
    static QPointer<QColorDialog> panel;
    if (!panel) {
        panel = new QColorDialog;
        qAddPostRoutine([] { delete panel.data(); });
        panel->setAttribute(Qt::WA_DeleteOnClose, false);
        QObject::connect(panel, &QColorDialog::currentColorChanged, panel, [](const QColor &color) {
            if (activeWell())
                activeWell()->setColor(color);
        });
    }
    return panel;
}

TLColorWell::TLColorWell(QWidget *parent) : QToolButton(parent), m_color(Qt::white)
{
    connect(this, &QToolButton::clicked, this, [this] { activate(true); });
}

void TLColorWell::setColor(const QColor &color)
{
    if (color == m_color)
        return;
    m_color = color;
    update();
    Q_EMIT colorChanged(color);
}

void TLColorWell::activate(bool)
{
    QColorDialog *panel = sharedColorPanel();
    // setCurrentColor can emit currentColorChanged; with the former well still active, it would
    // take this well's colour.
    activeWell() = nullptr;
    panel->setOption(QColorDialog::ShowAlphaChannel, !m_disallowsAlpha);
    panel->setCurrentColor(m_color);
    activeWell() = this;
    panel->show();
}

bool TLColorWell::isActive() const
{
    return activeWell() == this;
}

void TLColorWell::paintEvent(QPaintEvent *event)
{
    QToolButton::paintEvent(event);
    QPainter painter(this);
    painter.fillRect(rect().adjusted(4, 4, -4, -4), m_color);
}
