/*
 * Maps the arrival of frames to a fixed scale of steps, with the range itself telling the busy
 * state from the counting one.
 */
#include "Tessellaray/Source/Movie/TLVideoFramesProgressBar.h"

#include <algorithm>

namespace {

// The bar's whole length in steps, fine enough for any grid or selection.
constexpr int steps = 1000;

} // namespace

TLVideoFramesProgressBar::TLVideoFramesProgressBar(QWidget *parent) : QProgressBar(parent)
{
    setObjectName(QStringLiteral("progress"));
    setTextVisible(false);
}

void TLVideoFramesProgressBar::showWaiting()
{
    // Qt shows an empty range as a busy indicator.
    setRange(0, 0);
    setValue(0);
}

void TLVideoFramesProgressBar::showArrived(qsizetype arrived, qint32 expected)
{
    if (maximum() == 0)
        setRange(0, steps);
    // 3 of 12 frames give step 250; surplus frames stay at 1000.
    setValue(expected > 0 ? int(steps * std::min<qsizetype>(arrived, expected) / expected) : steps);
}

void TLVideoFramesProgressBar::showFinished(bool complete)
{
    setRange(0, steps);
    setValue(complete ? steps : 0);
}
