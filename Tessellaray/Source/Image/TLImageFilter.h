#pragma once

#include "Platform/Images/Bitmap.h"
#include "Platform/Images/Filter.h"

#include <QByteArray>
#include <QList>
#include <QVariant>
#include <QVariantMap>

// A picture adjustment: an ordered stack of named image filters (at most one of each name),
// each with its parameter values, and a scale factor for the parameters measured in pixels
// when a scaled copy of the picture (a thumbnail) is rendered.
//
// Every parameter has an identity value at which its filter leaves the picture unchanged
// (platform::FilterCatalog); the stored form keeps only what differs from identity:
// a binary property list whose root is an array of one dictionary per filter, in stack order.
// A dictionary holds "<filter name>.<input key>" → number for each parameter away from its
// identity, or, for a filter without parameters, "<filter name>.enabled" → true. Filters at
// identity are left out; an empty array is no data at all.
//
// A plain value: copying the object copies the live stack exactly, filters at identity
// included; copy() is the stored-form copy that leaves those out. One object is not meant for
// two threads at once: render from a copy on another thread.
class TLImageFilter
{
public:
    TLImageFilter() = default;
    // Rebuilds the stack from the stored form; null, damaged or foreign data gives an empty
    // stack, unknown filter names and input keys are passed over.
    explicit TLImageFilter(const QByteArray &serializedData);

    static TLImageFilter imageFilter() { return TLImageFilter(); }
    static TLImageFilter imageFilterWithSerializedData(const QByteArray &data) { return TLImageFilter(data); }

    // Made from serializedData(), then given this filter's scale factor.
    TLImageFilter copy() const;

    // Input key → identity number of the filter (computed once per name for the process);
    // empty for a name the catalogue does not hold.
    static QVariantMap identityValuesForFilterWithName(const QString &name);
    // The filter's defaults, then every identity value of its name.
    static void setIdentityValuesForFilter(platform::Filter &filter);

    // The stack's filter of that name; when there is none and create is true, a new one with
    // its identity values appended at the end. Null when there is none (or the name is
    // unknown). The pointer is good until the stack next changes.
    platform::Filter *filterWithName(const QString &name, bool create);

    // The current value of the input, or its identity value when the filter is not in the stack
    // or holds no value for it (invalid when there is none); for "CIColorInvert" whether the
    // stack holds it.
    QVariant valueForFilter(const QString &name, const QString &key) const;
    // Sets one input, creating the filter when a value is given. An invalid value removes the
    // whole filter, whichever of its inputs was named; a filter without parameters
    // ("CIColorInvert") is in the stack exactly while a value is given.
    void setValue(const QVariant &value, const QString &name, const QString &key);

    // The input run through the stack in order, with its edges extended while the filters work
    // and the result cut back to the input's size; an empty stack gives the input itself.
    // Null, with the reason in message, when the input is null or the rendering fails. Any
    // thread may call this on an object it owns.
    platform::Bitmap imageWithInputImage(const platform::Bitmap &input, QString *message = nullptr) const;

    float scaleFactor() const { return m_scaleFactor; }
    void setScaleFactor(float factor) { m_scaleFactor = factor; }
    QList<platform::Filter> filterStack() const { return m_filterStack; }
    void setFilterStack(const QList<platform::Filter> &stack) { m_filterStack = stack; }

    bool isFiltered() const { return !m_filterStack.isEmpty(); }
    // The stored form above; a null QByteArray when nothing differs from identity.
    QByteArray serializedData() const;

private:
    // 0 leaves pixel-measured parameters unscaled.
    float m_scaleFactor = 0;
    QList<platform::Filter> m_filterStack;
};
