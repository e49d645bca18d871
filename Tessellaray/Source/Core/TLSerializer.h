#pragma once

#include <QByteArray>
#include <QVariant>

// The coder of stored dictionaries (window states, filter stacks, speech commands, file tags):
// property lists in the binary form. Failures are logged, never shown.
class TLSerializer
{
public:
    TLSerializer() = delete;

    // The binary property list of the value; a null QByteArray for no value (no log line) and
    // for a value that holds something other than property-list values (one log line).
    static QByteArray dataFromPropertyList(const QVariant &propertyList);

    // The value of a binary, XML or old text-form property list; an invalid QVariant for null
    // data (no log line) and for data that is no property list (one log line). Values are
    // copies, so any of them may be changed without touching another reader's.
    static QVariant propertyListFromData(const QByteArray &data);
};
