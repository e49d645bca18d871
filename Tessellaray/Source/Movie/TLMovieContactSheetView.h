#pragma once

#include <QPointer>
#include <QWidget>

class TLMovieContactSheetController;

// The preview of a movie contact sheet: the sheet at its own size, drawn by its controller.
class TLMovieContactSheetView : public QWidget
{
    Q_OBJECT

public:
    explicit TLMovieContactSheetView(QWidget *parent = nullptr);

    TLMovieContactSheetController *controller() const { return m_controller; }
    void setController(TLMovieContactSheetController *controller) { m_controller = controller; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<TLMovieContactSheetController> m_controller;
};
