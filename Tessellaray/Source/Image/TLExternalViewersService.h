#pragma once

#include <QString>

// The external viewers of the Open With list that image and movie windows offer. The commands
// keep the list and provide it.
class TLExternalViewersService
{
public:
    static constexpr const char *serviceName = "external viewers";

    virtual ~TLExternalViewersService();

    // The desktop entry (.desktop file path) of the viewer at that index of the list; empty when
    // the list is shorter.
    virtual QString viewerAtIndex(quint32 index) = 0;
    // Whether the viewer at that index opens files of the type identifier.
    virtual bool viewerCanOpenType(quint32 index, const QString &type) = 0;
};
