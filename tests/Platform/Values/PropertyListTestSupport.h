#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

namespace tl::test {

// A one-line description of a value tree that names every type: "int:5" and "real:5" differ,
// so comparing descriptions checks types as well as values, and NaN equals NaN.
QString describe(const QVariant &value);

// Bytes from spaced hex ("a1 00"), for hand-made inputs.
QByteArray hex(const char *text);

// A binary property list of the given encoded objects (their references written by the
// caller, referenceSize bytes each) with a standard offset table and trailer.
QByteArray binaryPropertyList(const QList<QByteArray> &objects, quint64 top = 0, int referenceSize = 1);

// Positions of the trailer fields, counted back from the end of a binary property list.
enum TrailerField : qsizetype {
    OffsetSizeField = 26,
    ReferenceSizeField = 25,
    ObjectCountField = 24,
    TopObjectField = 16,
    TableOffsetField = 8,
};

// Overwrites a trailer field: one byte for the sizes, eight big-endian bytes otherwise.
QByteArray withTrailerField(QByteArray data, TrailerField field, quint64 value);

// Feeds `rounds` mutations of `valid` (cuts, changed, inserted and removed bytes; fixed seed)
// to PropertyList::read. Every input must give either an error message or a value that the
// binary writer accepts. Returns a description of the first input that did neither.
QString checkMutations(const QByteArray &valid, quint32 seed, int rounds);

} // namespace tl::test
