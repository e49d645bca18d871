#pragma once

#include <QLabel>
#include <QPointer>

// A text that works like a link: a click sends its action (by name, to its target or the
// responder chain) with the field as sender. The click is never taken for selection.
class TLActionTextField : public QLabel
{
    Q_OBJECT

public:
    explicit TLActionTextField(QWidget *parent = nullptr);

    QString action() const { return m_action; }
    void setAction(const QString &action);
    QObject *target() const { return m_target; }
    void setTarget(QObject *target) { m_target = target; }
    bool onlyTextIsClickable() const { return m_onlyTextIsClickable; }
    void setOnlyTextIsClickable(bool only);

    // The bounds, narrowed to the text's width when only the text is clickable, and cut to
    // what the parent shows.
    QRect clickableRect() const;
    // A pointing hand over the clickable part while enabled.
    void resetCursorRects();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    QString m_action;
    QPointer<QObject> m_target;
    bool m_onlyTextIsClickable = false;
    bool m_cursorIsHand = false;
};
