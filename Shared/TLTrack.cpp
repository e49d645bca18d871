/*
 * Turns a track's numeric language code into an English name by using the code as an index into a
 * fixed table.
 */
#include "Shared/TLTrack.h"

#include <array>

namespace {

// The position of an entry is its code, so the order must stay as it is; "Chinese" stands twice,
// at 19 and 33, because two codes share the name.
const std::array<const char *, 46> languageNames = {
    "English",   "French",  "German",  "Italian",   "Dutch",   "Swedish",    "Spanish",   "Danish",
    "Portuguese", "Norwegian", "Hebrew", "Japanese", "Arabic",  "Finnish",    "Greek",     "Icelandic",
    "Maltese",   "Turkish", "Croatian", "Chinese",  "Urdu",    "Hindi",      "Thai",      "Korean",
    "Lithuanian", "Polish", "Hungarian", "Estonian", "Latvian", "Sami",       "Faroese",   "Persian",
    "Russian",   "Chinese", "Flemish", "Irish",     "Albanian", "Romanian",  "Czech",     "Slovak",
    "Slovenian", "Yiddish", "Serbian", "Macedonian", "Bulgarian", "Ukrainian"};

} // namespace

QString TLTrack::languageName(int code)
{
    if (code < 0 || code >= int(languageNames.size()))
        return {};
    return QString::fromLatin1(languageNames[size_t(code)]);
}

QString TLTrack::language(const platform::MovieTrack &track)
{
    return languageName(track.languageCode);
}
