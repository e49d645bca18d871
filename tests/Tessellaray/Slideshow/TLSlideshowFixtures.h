#pragma once

#include "Tessellaray/Source/Slideshow/TLSlideshow.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowPicturePreparer.h"
#include "Tessellaray/Source/Slideshow/TLSlideshowView.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QTemporaryDir>
#include <QTest>

// What the slideshow tests share: a folder of small pictures, quick options, and a started show
// brought to its first tick, with the tick and a set clock in the test's hands.
namespace slideshowfixtures {

using Options = TLSlideshowOptions;

// The set clock of the shows, in seconds.
inline double now = 1000;

// A folder of small pictures, each of its own width, so that the view tells them apart.
class Pictures
{
public:
    Pictures() { QVERIFY(m_dir.isValid()); }

    QString folder(const QString &name = QString()) const
    {
        const QString path = name.isEmpty() ? m_dir.path() : m_dir.filePath(name);
        QDir().mkpath(path);
        return path;
    }
    QString picture(const QString &relativePath, int width)
    {
        const QString path = m_dir.filePath(relativePath);
        QDir().mkpath(QFileInfo(path).path());
        QImage image(width, 20, QImage::Format_RGB32);
        image.fill(Qt::darkGreen);
        if (!image.save(path, "PNG"))
            qWarning("could not write %s", qPrintable(path));
        return path;
    }
    QString garbage(const QString &relativePath)
    {
        const QString path = m_dir.filePath(relativePath);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write("not a picture at all");
        return path;
    }

private:
    QTemporaryDir m_dir;
};

inline QVariantMap quickOptions(QVariantMap extra = {})
{
    QVariantMap options{{Options::timeBetweenItemsKey, 2}, {Options::transitionTypeKey, 0},
                        {Options::playModeKey, 0},         {Options::sortingKey, 1},
                        {Options::typesKey, 6},            {Options::soundtrackFileIndexKey, -1}};
    options.insert(extra);
    return options;
}

// Waits for the show to be in full screen. False when it is not within 5 s, or when it ended on
// the way: a show deletes itself when it ends, so it is watched through a guard.
inline bool reachesFullScreen(TLSlideshow *show)
{
    const QPointer<TLSlideshow> watched(show);
    return QTest::qWaitFor([&watched] { return !watched || watched->finishedAnimation(); }, 5000) && watched;
}

// The change of item asked for has come: the item's picture, made on a worker, has arrived.
// False when it has not within 5 s.
inline bool settles(TLSlideshow *show)
{
    const QPointer<TLSlideshow> watched(show);
    return QTest::qWaitFor([&watched] { return !watched || !watched->picturePreparer()->isAwaited(); }, 5000);
}

// Brings a started show to its first tick in full screen, with the tick in the test's hands.
inline TLSlideshow *running()
{
    // A folder show starts once its folders have been walked on a worker.
    if (!QTest::qWaitFor([] { return !TLSlideshow::startingSlideshow(); }, 5000))
        return nullptr;
    TLSlideshow *show = TLSlideshow::slideshow();
    if (!show)
        return nullptr;
    show->idleTimer()->stop();
    if (!reachesFullScreen(show) || !settles(show))
        return nullptr;
    show->idle();
    return show;
}

// One wait of the show, then a tick, and the item it brings on screen.
inline void wait(TLSlideshow *show, double seconds = 2)
{
    now += seconds;
    show->idle();
    QVERIFY(settles(show));
}

inline QStringList paths(const TLSlideshowItems &items)
{
    QStringList result;
    for (const TLSlideshowItemPtr &item : items)
        result << QFileInfo(item->path()).fileName();
    return result;
}

// The file of the item shown, when the view shows its picture.
inline QString shown(TLSlideshow *show)
{
    const platform::Plane *plane = show->view()->inLayer();
    if (!show->currentDocument() || !plane || plane->contents().isNull())
        return QString();
    return QFileInfo(show->currentDocument()->filePath()).fileName();
}

inline bool ends()
{
    return QTest::qWaitFor([] { return !TLSlideshow::slideshow() && !TLSlideshow::startingSlideshow(); },
                           5000);
}

} // namespace slideshowfixtures
