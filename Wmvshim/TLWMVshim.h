#pragma once

#include <QVariantMap>

// Opens Windows Media files for the program in a process of their own (TLWMVshimProtocol.h):
// the file's streams are copied as they are into a new Matroska file in the folder the
// request names, and the answer is that copy's movie description, which the program opens.
// An ".asx" playlist opens its first entry that names a local file. Keeps nothing between
// requests: each answers on its own, a failed one with an empty dictionary.
class TLWMVshim
{
public:
    TLWMVshim() = delete;

    // The reply to an open request; failures are written to standard error (the log).
    static QVariantMap processOpenRequest(const QVariantMap &request);
};
