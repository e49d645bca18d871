#pragma once

#include <QProgressBar>

// How far a sheet's frame request has come: busy until the first frames arrive, then the share
// of the frames asked for that have arrived. Object name "progress", without text. Main thread
// only.
class TLVideoFramesProgressBar : public QProgressBar
{
    Q_OBJECT

public:
    explicit TLVideoFramesProgressBar(QWidget *parent);

    // A request was sent and nothing has come back yet.
    void showWaiting();
    // Of the expected frames, this many have arrived; with none expected the request is done.
    void showArrived(qsizetype arrived, qint32 expected);
    // The request is over: full when it brought what was needed, empty when it did not.
    void showFinished(bool complete);
};
