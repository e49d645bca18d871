#pragma once

#include "Platform/Geometry/Rect.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace platform {

class Plane;

// A widget that shows picture planes on an opaque black background, in the order they were
// added (the later above), with their opacity, transform and frame as they are presented. It
// owns its planes. Bounds are y-up with the origin at the bottom-left. The pictures are painted
// as images; a plane's transform turns and mirrors them about its anchor point.
// Main thread only.
class PlaneView : public QWidget
{
    Q_OBJECT

public:
    explicit PlaneView(QWidget *parent = nullptr);
    ~PlaneView() override;

    Rect bounds() const;
    // Adds a plane above the others and takes it.
    Plane *addPlane();
    QList<Plane *> planes() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QPointer<Plane>> m_planes;
};

} // namespace platform
