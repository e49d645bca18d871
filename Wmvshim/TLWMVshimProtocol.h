#pragma once

#include <QString>

// The Windows Media companion's command line, request and reply: the contract between the
// companion and the program's movie opener.
//
// Command line: exactly two arguments, the server identifier and then the client identifier.
// Request: {"url" (the file's URL: a Windows Media file, or an ".asx" playlist whose first
// entry naming a local file is opened), "folder" (an absolute folder the companion writes the
// movie's copy into)}.
// Reply (final): {"movieData" (the description of the copy: a Matroska file holding the
// file's streams), "path" (that file)}, or an empty dictionary when the file cannot be opened.
namespace TLWMVshimProtocol {

inline constexpr char serviceName[] = "com.tessellaray.Tessellaray.WMVshim";

inline const QString urlKey = QStringLiteral("url");
inline const QString folderKey = QStringLiteral("folder");
inline const QString movieDataKey = QStringLiteral("movieData");
inline const QString pathKey = QStringLiteral("path");

} // namespace TLWMVshimProtocol
