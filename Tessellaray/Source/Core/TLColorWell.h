#pragma once

#include <QColor>
#include <QToolButton>

class QColorDialog;

// A colour swatch that opens the shared colour panel, with or without its opacity control.
class TLColorWell : public QToolButton
{
    Q_OBJECT

public:
    explicit TLColorWell(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    bool disallowsAlpha() const { return m_disallowsAlpha; }
    void setDisallowsAlpha(bool disallows) { m_disallowsAlpha = disallows; }

    // Shows the shared colour panel for this well. `exclusive` is kept for callers of the
    // platform's form: there is only ever one active well.
    void activate(bool exclusive);
    bool isActive() const;
    // The one colour panel of the program, made on first use.
    static QColorDialog *sharedColorPanel();

Q_SIGNALS:
    void colorChanged(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    bool m_disallowsAlpha = false;
};
