#pragma once

#include <QWidget>

// The plate of the floating movie controls: a dark glossy rounded rectangle over its bounds.
class TLMovieOverlayContentView : public QWidget
{
    Q_OBJECT

public:
    explicit TLMovieOverlayContentView(QWidget *parent = nullptr);
    ~TLMovieOverlayContentView() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
