#include "bench/support/GeneratedPhoto.h"

#include "Platform/Images/Bitmap.h"
#include "Platform/Images/ImageDestination.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

bool writeGeneratedPhoto(const QString &path, int seed)
{
    QImage image(6000, 4000, QImage::Format_RGB888);
    QLinearGradient gradient(0, 0, 6000, 4000);
    gradient.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 160, 220));
    gradient.setColorAt(1, QColor::fromHsv((seed * 37 + 120) % 360, 200, 90));
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator noise{quint32(seed)};
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv(noise.bounded(360), noise.bounded(256), noise.bounded(256), 120));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(noise.bounded(6000), noise.bounded(4000), noise.bounded(50, 900), noise.bounded(50, 900));
    }
    painter.end();
    for (int y = 0; y < image.height(); ++y) {
        uchar *line = image.scanLine(y);
        for (int x = 0; x < image.width() * 3; ++x)
            line[x] = uchar(qBound(0, line[x] + int(noise.bounded(17)) - 8, 255));
    }
    platform::ImageDestination destination(QStringLiteral("public.jpeg"));
    destination.setQuality(0.9);
    return destination.writeToFile(path, platform::Bitmap::fromImage(image));
}
