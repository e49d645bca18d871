/*
 * Pushes a blank cursor on Qt's override stack and pops one entry on destruction, so pushes and
 * pops stay paired.
 */
#include "Tessellaray/Source/Core/TLPointerHider.h"

#include <QCursor>
#include <QEvent>
#include <QGuiApplication>

TLPointerHider::TLPointerHider(QObject *parent) : QObject(parent)
{
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    qApp->installEventFilter(this);
}

TLPointerHider::~TLPointerHider()
{
    QGuiApplication::restoreOverrideCursor();
}

bool TLPointerHider::eventFilter(QObject *watched, QEvent *event)
{
    // Deletion is deferred because the hider is still inside its own filter.
    if (event->type() == QEvent::MouseMove)
        deleteLater();
    return QObject::eventFilter(watched, event);
}
