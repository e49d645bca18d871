/*
 * Gives the commands of a slideshow one shared spelling, so the code that registers a handler,
 * builds a menu item or validates one uses the same text. TLSlideshow::addCommandActions binds
 * names from here to methods, and sortingMenu and validateMenuItem use them again. Because the
 * constants are inline, the files that include them share one object per name.
 */
#pragma once

#include <QString>

// The actions a running slideshow answers, by their menu names. The sorting items carry their
// sort code as tag.
namespace TLSlideshowAction {

inline const QString togglePause = QStringLiteral("togglePause:");
inline const QString pauseSlideshow = QStringLiteral("pauseSlideshow:");
inline const QString playSlideshow = QStringLiteral("playSlideshow:");
inline const QString nextItem = QStringLiteral("nextItem:");
inline const QString previousItem = QStringLiteral("previousItem:");
inline const QString moveFileToTrash = QStringLiteral("moveFileToTrash:");
inline const QString revealFileInFinder = QStringLiteral("revealFileInFinder:");
inline const QString rotateLeft = QStringLiteral("rotateLeft:");
inline const QString rotateRight = QStringLiteral("rotateRight:");
inline const QString flipHorizontal = QStringLiteral("flipHorizontal:");
inline const QString flipVertical = QStringLiteral("flipVertical:");
inline const QString removeTransformations = QStringLiteral("removeTransformations:");
inline const QString increaseVolume = QStringLiteral("increaseVolume:");
inline const QString decreaseVolume = QStringLiteral("decreaseVolume:");
inline const QString showQuickLookPopover = QStringLiteral("showQuickLookPopover:");
inline const QString setSorting = QStringLiteral("setSorting:");
// Needs no tag: its handler stores the shuffled sort code itself.
inline const QString shuffle = QStringLiteral("shuffle:");
inline const QString skipForward = QStringLiteral("skipForward:");
inline const QString skipBackward = QStringLiteral("skipBackward:");
inline const QString scanForward = QStringLiteral("scanForward:");
inline const QString scanBackward = QStringLiteral("scanBackward:");
// Ends a scan in either direction and brings back the rate from before it.
inline const QString stopScanning = QStringLiteral("stopScanning:");
inline const QString setZoom = QStringLiteral("setZoom:");
inline const QString cancel = QStringLiteral("cancel:");
// Bound without the check for the active space that the other handlers make.
inline const QString endSlideshow = QStringLiteral("endSlideshow:");

// The remote's buttons.
inline const QString remoteButtonLeftDown = QStringLiteral("remoteButtonLeftDown:");
inline const QString remoteButtonRightDown = QStringLiteral("remoteButtonRightDown:");
inline const QString remoteButtonPlusDown = QStringLiteral("remoteButtonPlusDown:");
inline const QString remoteButtonMinusDown = QStringLiteral("remoteButtonMinusDown:");
// Has a handler of its own, because the play button also shows the bezel after toggling the pause.
inline const QString remoteButtonPlayDown = QStringLiteral("remoteButtonPlayDown:");

} // namespace TLSlideshowAction
