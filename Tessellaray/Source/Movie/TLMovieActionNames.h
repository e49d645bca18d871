#pragma once

#include <QString>

// The actions movie windows answer, by their menu names.
// The actions movie windows share with the other document windows are in TLActionNames.h.
namespace TLMovieAction {

// Playback.
inline const QString togglePlay = QStringLiteral("togglePlay:");
inline const QString toggleLoop = QStringLiteral("toggleLoop:");
inline const QString togglePlaySelectionOnly = QStringLiteral("togglePlaySelectionOnly:");
inline const QString playPauseAllMovies = QStringLiteral("playPauseAllMovies:");
inline const QString goToStart = QStringLiteral("goToStart:");
inline const QString goToEnd = QStringLiteral("goToEnd:");
inline const QString increaseRate = QStringLiteral("increaseRate:");
inline const QString decreaseRate = QStringLiteral("decreaseRate:");

// The skip buttons: a click skips, a press held scans until released.
inline const QString skipBackward = QStringLiteral("skipBackward:");
inline const QString skipForward = QStringLiteral("skipForward:");
inline const QString scanBackward = QStringLiteral("scanBackward:");
inline const QString scanForward = QStringLiteral("scanForward:");
inline const QString stopScanning = QStringLiteral("stopScanning:");

// Sound.
inline const QString toggleMute = QStringLiteral("toggleMute:");
inline const QString increaseVolume = QStringLiteral("increaseVolume:");
inline const QString decreaseVolume = QStringLiteral("decreaseVolume:");
inline const QString volumeSliderClicked = QStringLiteral("volumeSliderClicked:");

// The controls bar.
inline const QString toggleMovieController = QStringLiteral("toggleMovieController:");
inline const QString showControllerPopUp = QStringLiteral("showControllerPopUp:");

// Tracks and chapters; the set… items carry the track's id or the chapter's index as tag.
inline const QString setAudioTrack = QStringLiteral("setAudioTrack:");
inline const QString setSubtitle = QStringLiteral("setSubtitle:");
inline const QString setChapter = QStringLiteral("setChapter:");
inline const QString goToNextChapter = QStringLiteral("goToNextChapter:");
inline const QString goToPreviousChapter = QStringLiteral("goToPreviousChapter:");
inline const QString addChapter = QStringLiteral("addChapter:");
inline const QString showChaptersPopover = QStringLiteral("showChaptersPopover:");

// Zoom; setZoom: takes a percentage from the sender's tag, setMovieAspectRatio: its ratio's type.
inline const QString makeBigger = QStringLiteral("makeBigger:");
inline const QString makeSmaller = QStringLiteral("makeSmaller:");
inline const QString makeFullSize = QStringLiteral("makeFullSize:");
inline const QString fillScreen = QStringLiteral("fillScreen:");
inline const QString setZoom = QStringLiteral("setZoom:");
inline const QString setMovieAspectRatio = QStringLiteral("setMovieAspectRatio:");

// Mirrors and turns as seen on screen, and back to the movie as stored.
inline const QString flipHorizontal = QStringLiteral("flipHorizontal:");
inline const QString flipVertical = QStringLiteral("flipVertical:");
inline const QString rotateLeft = QStringLiteral("rotateLeft:");
inline const QString rotateRight = QStringLiteral("rotateRight:");
inline const QString removeTransformations = QStringLiteral("removeTransformations:");

// Handing the movie on.
inline const QString openNewView = QStringLiteral("openNewView:");
inline const QString openWithApplication = QStringLiteral("openWithApplication:");

// The sheets.
inline const QString setTimeAndSelection = QStringLiteral("setTimeAndSelection:");
inline const QString createContactSheet = QStringLiteral("createContactSheet:");
inline const QString createAnimatedGIF = QStringLiteral("createAnimatedGIF:");

// The toolbar's groups; each sends the command of the clicked segment's tag.
inline const QString handleSizeGroup = QStringLiteral("handleSizeGroup:");
inline const QString handleTransformationGroup = QStringLiteral("handleTransformationGroup:");

// The Edit menu, answered by the movie view.
inline const QString copy = QStringLiteral("copy:");
inline const QString cut = QStringLiteral("cut:");
inline const QString paste = QStringLiteral("paste:");
inline const QString deleteSelection = QStringLiteral("delete:");
inline const QString replace = QStringLiteral("replace:");
inline const QString trim = QStringLiteral("trim:");
inline const QString selectAll = QStringLiteral("selectAll:");
inline const QString selectNone = QStringLiteral("selectNone:");

// The File menu, answered by the movie document.
inline const QString exportDocument = QStringLiteral("exportDocument:");
inline const QString printDocument = QStringLiteral("printDocument:");
inline const QString revertDocumentToSaved = QStringLiteral("revertDocumentToSaved:");
inline const QString saveDocument = QStringLiteral("saveDocument:");
inline const QString saveDocumentAs = QStringLiteral("saveDocumentAs:");

} // namespace TLMovieAction
