#pragma once

#include <QColor>
#include <QWidget>

// A horizontal one-point line across the middle of the view.
class TLSeparatorView : public QWidget
{
    Q_OBJECT

public:
    explicit TLSeparatorView(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color = QColor::fromRgbF(0.75f, 0.75f, 0.75f);
};
