#pragma once

#include <QWidget>

// The recessed background behind a set of movie controls, drawn only in light surroundings.
class TLMovieControlsWellView : public QWidget
{
    Q_OBJECT

public:
    explicit TLMovieControlsWellView(QWidget *parent = nullptr);
    ~TLMovieControlsWellView() override;

protected:
    void paintEvent(QPaintEvent *event) override;
};
