#pragma once

#include "Platform/Errors/Error.h"

#include <QString>

// The failures a person reads about, each one a small code of the program's own domain. The
// code alone fixes the text; the file concerned, when there is one, is named in it. Texts are
// made each time they are asked for, in the language of the moment.
class TLError
{
public:
    enum Type {
        ImageNotCreated = 1,
        CreatedWithNewerVersion = 2,
        CouldNotOpen = 3,
        WrongPassword = 4,
        SlideshowFoundNoItems = 5,
        UnknownFormat = 6,
        MoveTargetExists = 7,
        NoSpaceForCopy = 8,
        NoSpaceForFiles = 9,
        DestinationReadOnly = 10,
        SlideshowNoAvailableItems = 11,
        AnimatedGIFTooLong = 12,
        ExportFailed = 13,
    };

    TLError() = delete;

    static QString domain();

    static platform::Error errorWithType(int type);
    static platform::Error errorWithType(int type, const QString &filePath);
    static platform::Error errorWithType(int type, const QString &filePath,
                                         const platform::Error &underlyingError);

    // Makes the texts of the program's errors known; done once at start-up.
    static void registerTexts();

    static QString localizedDescription(const platform::Error &error);
    static QString localizedRecoverySuggestion(const platform::Error &error);
};
