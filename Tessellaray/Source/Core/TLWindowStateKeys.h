#pragma once

#include <QString>

// The keys of window-state dictionaries, four ASCII characters each. Keys marked "only when"
// are absent when their value is the default.

// Window frame and toolbar.
inline const QString TLWindowStateTopLeftKey = QStringLiteral("topl");             // point string
inline const QString TLWindowStateContentSizeKey = QStringLiteral("wcsz");         // size string
inline const QString TLWindowStateToolbarVisibleKey = QStringLiteral("tlbv");      // boolean
inline const QString TLWindowStateToolbarDisplayModeKey = QStringLiteral("tlbm");  // integer, only when visible
inline const QString TLWindowStateToolbarSizeModeKey = QStringLiteral("tlbs");     // integer, only when visible
// Image content size to show; wins over the zoom.
inline const QString TLWindowStateImageContentSizeKey = QStringLiteral("ctsz");    // size string
// 1 actual size, TLWindowState::zoomToFillScreen fills the screen, 0 fits.
inline const QString TLWindowStateZoomKey = QStringLiteral("zoom");                // float
inline const QString TLWindowStateFullScreenKey = QStringLiteral("flls");          // boolean

// The transform: -90, 90 or 180; the flips only when set.
inline const QString TLWindowStateRotationKey = QStringLiteral("rota");            // integer, only when not 0
inline const QString TLWindowStateFlippedHorizontalKey = QStringLiteral("rflx");   // boolean, only when true
inline const QString TLWindowStateFlippedVerticalKey = QStringLiteral("rfly");     // boolean, only when true

// Images.
inline const QString TLWindowStateImageIndexKey = QStringLiteral("iidx");          // integer, only when not 0
inline const QString TLWindowStateCropRectKey = QStringLiteral("crpr");            // rect string, only when not empty
inline const QString TLWindowStateSelectionRectKey = QStringLiteral("selr");       // rect string, only when not empty
inline const QString TLWindowStateSelectionAspectRatioKey = QStringLiteral("slrt"); // aspect-ratio tag, only with "selr"
// When true outside full screen, the window takes its size from "wcsz" and scrolls to "scrp".
inline const QString TLWindowStateRestoresScrollingKey = QStringLiteral("scrv");   // boolean
inline const QString TLWindowStateScrollPositionKey = QStringLiteral("scrp");      // point string
inline const QString TLWindowStateFilterKey = QStringLiteral("fltp");              // data, only with a filter

// Movies.
inline const QString TLWindowStateVolumeKey = QStringLiteral("volu");              // float, 0 to 1
inline const QString TLWindowStateMutedKey = QStringLiteral("mute");               // boolean, only when true
inline const QString TLWindowStateRateKey = QStringLiteral("rate");                // float
inline const QString TLWindowStateMovieAspectKey = QStringLiteral("masp");         // integer, only when not 0
inline const QString TLWindowStateMovieTimeKey = QStringLiteral("time");           // time string, only when not 0
inline const QString TLWindowStateMovieSelectionKey = QStringLiteral("msel");      // time-range string, only when not empty
inline const QString TLWindowStateControlsHiddenKey = QStringLiteral("mctv");      // boolean, only when true
inline const QString TLWindowStateLoopsKey = QStringLiteral("loop");               // boolean, only when true
inline const QString TLWindowStatePlaysSelectionOnlyKey = QStringLiteral("plso");  // boolean, only when true
inline const QString TLWindowStateAudioTrackKey = QStringLiteral("audt");          // integer
inline const QString TLWindowStateSubtitleTrackKey = QStringLiteral("subt");       // integer, only when not 0

// Browsers.
inline const QString TLWindowStateThumbnailSizeKey = QStringLiteral("thsz");       // integer
inline const QString TLWindowStateBrowserDisplayModeKey = QStringLiteral("brdm");  // integer
inline const QString TLWindowStateSortCriterionKey = QStringLiteral("scrt");       // integer
inline const QString TLWindowStateSortAscendingKey = QStringLiteral("soaz");       // boolean
inline const QString TLWindowStateRestoresItemStatesKey = QStringLiteral("rews");  // boolean
inline const QString TLWindowStateSelectionIndexesKey = QStringLiteral("sidx");    // keyed archive of an index set
inline const QString TLWindowStateSearchTextKey = QStringLiteral("srst");          // string
inline const QString TLWindowStateFilterPredicateKey = QStringLiteral("flpr");     // keyed archive of a predicate

// Carried over from older browser files. The older rectangles and points count their
// vertical axis the other way.
inline const QString TLWindowStateOlderLoopsKey = QStringLiteral("pllp");          // boolean, applied by no one
inline const QString TLWindowStateOlderPlaybackKey = QStringLiteral("plaf");       // boolean, applied by no one
inline const QString TLWindowStateOlderCropRectKey = QStringLiteral("olcr");       // rect string
inline const QString TLWindowStateOlderScrollPositionKey = QStringLiteral("olsp"); // point string
inline const QString TLWindowStateOlderSelectionRectKey = QStringLiteral("olsr");  // rect string
