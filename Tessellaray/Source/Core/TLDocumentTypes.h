#pragma once

#include <QString>
#include <QStringList>

class QUrl;

// The three kinds of documents the program opens and what decides between them before their
// classes are loaded: the class names the document controller routes to, how a browser file
// is recognised, and which types the movie document reads. Every function may run on any
// thread.
class TLDocumentTypes
{
public:
    TLDocumentTypes() = delete;

    static const QString browserDocumentClass; // "TLBrowserDocument"
    static const QString imageDocumentClass;   // "TLImageDocument"
    static const QString movieDocumentClass;   // "TLMovieDocument"
    // The type of folders, which are never documents.
    static const QString folderType; // "fold"

    // A browser file by its extension, "brsr" or "sshw" (files here carry no type codes).
    static bool isBrowserDocumentAtURL(const QUrl &url);
    // A browser file of an older format: its first four bytes are "BRSR" (tagged) or "sNAP"
    // (untagged), in either byte order. False when the file cannot be read.
    static bool isLegacyBrowserDocumentAtURL(const QUrl &url);
    // The movie document's readable types: filename extensions, playlists and the like left out.
    static QStringList movieReadableTypes();
};

// The browser's sort criterion for a folder-walk sort code: 1 and 2 give 1 (name), 3 and 4
// give 2 (path), 5 and 6 give 5 (modification date), any other code -1 (unsorted).
qint32 TLSortCriterionForSortingCode(int sorting);
// Descending for codes 2, 4 and 5; ascending for every other code.
bool TLSortAscendingForSortingCode(int sorting);
// The walk order that matches a sorted browser, for files inserted into it: name (1) for the
// name criterion, modification date newest first (5) for that criterion, path ascending (3)
// for every other one.
int TLSortingCodeForSortCriterion(qint32 criterion);
