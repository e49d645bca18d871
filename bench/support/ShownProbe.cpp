// Linked into a copy of the program for the opening benchmarks: notes the moment the first
// image window completes its display or the first movie window shows a frame, prints it on
// standard output ("shown <nanoseconds of the monotonic clock>") and then quits the program
// as the end of a session does (its quit steps run, nothing is asked). A program that has
// shown nothing after two minutes quits without the line.

#include "Tessellaray/Source/Image/TLImageView.h"
#include "bench/support/ChildProcess.h"
#include "Tessellaray/Source/Movie/TLMovieView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <cstdio>

namespace {

class ShownProbe : public QObject
{
public:
    using QObject::QObject;

protected:
    // A window may be shown, and painted offscreen, inside the open request: the views are
    // watched from the moment they are made ready for showing.
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto *image = qobject_cast<TLImageView *>(watched))
                connect(image, &TLImageView::displayCompleted, this, &ShownProbe::shown, Qt::UniqueConnection);
            else if (auto *movie = qobject_cast<TLMovieView *>(watched))
                connect(movie, &TLMovieView::movieFrameShown, this, &ShownProbe::shown, Qt::UniqueConnection);
        }
        return QObject::eventFilter(watched, event);
    }

private:
    void shown()
    {
        if (m_shown)
            return;
        m_shown = true;
        std::printf("shown %lld\n", static_cast<long long>(monotonicNanoseconds()));
        std::fflush(stdout);
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    }

    bool m_shown = false;
};

void installShownProbe()
{
    auto *probe = new ShownProbe(QCoreApplication::instance());
    QCoreApplication::instance()->installEventFilter(probe);
    QTimer::singleShot(120000, probe, [] {
        QCoreApplication::postEvent(QCoreApplication::instance(), new QEvent(QEvent::Quit));
    });
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(installShownProbe)
