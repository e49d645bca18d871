#include "bench/support/GeneratedPhoto.h"

#include "Platform/Images/Bitmap.h"
#include "Platform/Images/ImageDestination.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

#include <algorithm>

#include <unistd.h>

bool writeGeneratedPhoto(const QString &path, int seed, QSize size)
{
    QImage image(size, QImage::Format_RGB888);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor::fromHsv(seed * 37 % 360, 160, 220));
    gradient.setColorAt(1, QColor::fromHsv((seed * 37 + 120) % 360, 200, 90));
    QPainter painter(&image);
    painter.fillRect(image.rect(), gradient);
    QRandomGenerator noise{quint32(seed)};
    for (int i = 0; i < 400; ++i) {
        painter.setBrush(QColor::fromHsv(noise.bounded(360), noise.bounded(256), noise.bounded(256), 120));
        painter.setPen(Qt::NoPen);
        // Shapes scale with the picture, so every size looks alike.
        const int reach = std::max(100, size.width() * 900 / 6000);
        painter.drawEllipse(noise.bounded(size.width()), noise.bounded(size.height()), noise.bounded(reach / 18, reach),
                            noise.bounded(reach / 18, reach));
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

bool makeGeneratedPhotoFolder(const QString &originalsFolder, const QString &folder, int count, int distinct, QSize size)
{
    QDir().mkpath(originalsFolder);
    QStringList originals;
    for (int i = 0; i < distinct; ++i) {
        const QString path = QDir(originalsFolder).filePath(QStringLiteral("photo-%1.jpg").arg(i, 3, 10, QLatin1Char('0')));
        if (!QFile::exists(path) && !writeGeneratedPhoto(path, i + 1, size))
            return false;
        originals << path;
    }
    QDir(folder).removeRecursively();
    QDir().mkpath(folder);
    for (int i = 0; i < count; ++i) {
        const QString original = originals.at(i % distinct);
        const QString name = QDir(folder).filePath(QStringLiteral("photo-%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        if (::link(QFile::encodeName(original).constData(), QFile::encodeName(name).constData()) != 0
            && !QFile::copy(original, name))
            return false;
    }
    return true;
}
