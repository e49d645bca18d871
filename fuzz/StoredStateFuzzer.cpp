// Stored window states (the restored windows, the remembered state of each file) and the
// filter stacks of picture adjustments: binary property lists of the program's own forms, which
// files and attributes carry from elsewhere.

#include "fuzz/FuzzSupport.h"

#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Image/TLImageFilter.h"

namespace tl::fuzz {

namespace {

// The first byte picks the reader, so one corpus serves both.
enum Reader : char { WindowState = 'w', FilterStack = 'f' };

} // namespace

QList<QByteArray> seeds()
{
    TLImageFilter filter;
    filter.setValue(0.4, QStringLiteral("CIColorControls"), QStringLiteral("inputSaturation"));
    filter.setValue(3.0, QStringLiteral("CIGaussianBlur"), QStringLiteral("inputRadius"));
    filter.setValue(true, QStringLiteral("CIColorInvert"), QString());
    return {
        WindowState + TLWindowState::serializedDataFromWindowState(TLWindowState::defaultImageWindowState()),
        WindowState + TLWindowState::serializedDataFromWindowState(TLWindowState::defaultMovieWindowState()),
        FilterStack + filter.serializedData()};
}

void run(const QByteArray &input)
{
    if (input.isEmpty())
        return;
    const QByteArray data = input.mid(1);
    if (input.front() == FilterStack) {
        const TLImageFilter filter(data);
        const QByteArray stored = filter.serializedData();
        check(TLImageFilter(stored).serializedData() == stored,
              "a filter stack changes on its way through its stored form");
        filter.copy();
        return;
    }
    const std::optional<QVariantMap> state = TLWindowState::windowStateFromSerializedData(data);
    if (!state)
        return;
    TLWindowState::transformForWindowState(*state);
    for (int step = 0; step < 8; ++step)
        TLWindowState::windowStateByApplyingTransform(step, *state);
    TLWindowState::windowStateByApplyingEmbeddedOrientation(6, *state);
    check(!TLWindowState::serializedDataFromWindowState(*state).isEmpty(),
          "a window state that reads cannot be stored");
}

} // namespace tl::fuzz

TL_FUZZ_TARGET()
