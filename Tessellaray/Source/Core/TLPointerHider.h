#pragma once

#include <QObject>

// Blanks the mouse pointer from its making until the mouse moves or the hider goes away (it
// then deletes itself). Several hiders may overlap; each shows what it hid. Main thread only.
class TLPointerHider : public QObject
{
    Q_OBJECT

public:
    explicit TLPointerHider(QObject *parent);
    ~TLPointerHider() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
