#pragma once

#include <QString>

// The actions image windows answer, by their menu names.
namespace TLImageAction {

// Pages of files of several images; setPage: takes the page from the sender's tag.
inline const QString setPage = QStringLiteral("setPage:");
inline const QString showNextPage = QStringLiteral("showNextPage:");
inline const QString showPreviousPage = QStringLiteral("showPreviousPage:");

// Zoom; setZoom: takes a percentage from the sender's tag (0 asks for one).
inline const QString setZoom = QStringLiteral("setZoom:");
inline const QString makeFullSize = QStringLiteral("makeFullSize:");
inline const QString makeBigger = QStringLiteral("makeBigger:");
inline const QString makeSmaller = QStringLiteral("makeSmaller:");
inline const QString fillScreen = QStringLiteral("fillScreen:");

// Handing the image on.
inline const QString copyMetadata = QStringLiteral("copyMetadata:");
inline const QString openNewView = QStringLiteral("openNewView:");
inline const QString openWithApplication = QStringLiteral("openWithApplication:");
inline const QString saveForWeb = QStringLiteral("saveForWeb:");
inline const QString showAdjustmentPanel = QStringLiteral("showAdjustmentPanel:");

// Selection and crop, validated here.
inline const QString copy = QStringLiteral("copy:");
inline const QString cropSelection = QStringLiteral("cropSelection:");
inline const QString uncrop = QStringLiteral("uncrop:");
inline const QString selectFixedRatio = QStringLiteral("selectFixedRatio:");
inline const QString selectNone = QStringLiteral("selectNone:");
inline const QString selectAll = QStringLiteral("selectAll:");

// Mirrors as seen on screen, and back to the picture as stored.
inline const QString flipHorizontal = QStringLiteral("flipHorizontal:");
inline const QString flipVertical = QStringLiteral("flipVertical:");
inline const QString removeTransformations = QStringLiteral("removeTransformations:");

// In the context menu; answered by the transform commands and the document window.
inline const QString rotateLeft = QStringLiteral("rotateLeft:");
inline const QString rotateRight = QStringLiteral("rotateRight:");
inline const QString setFileLabel = QStringLiteral("setFileLabel:");
inline const QString setFileRating = QStringLiteral("setFileRating:");
inline const QString revealFileInFinder = QStringLiteral("revealFileInFinder:");

// The toolbar's groups; each sends the command of the clicked segment's tag.
inline const QString handleAdjustmentsGroup = QStringLiteral("handleAdjustmentsGroup:");
inline const QString handleFlipGroup = QStringLiteral("handleFlipGroup:");
inline const QString handleRotateGroup = QStringLiteral("handleRotateGroup:");
inline const QString handleSizeGroup = QStringLiteral("handleSizeGroup:");
// The adjustments panel: its controls (by their tags), resets and presets (by the sender's tag).
inline const QString setValue = QStringLiteral("setValue:");
inline const QString restoreIdentityValue = QStringLiteral("restoreIdentityValue:");
inline const QString restoreAllIdentityValues = QStringLiteral("restoreAllIdentityValues:");
inline const QString savePreset = QStringLiteral("savePreset:");
inline const QString applyPreset = QStringLiteral("applyPreset:");
inline const QString managePresets = QStringLiteral("managePresets:");

} // namespace TLImageAction
