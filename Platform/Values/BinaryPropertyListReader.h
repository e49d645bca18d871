#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

#include <vector>

namespace platform {

// Reads the binary form ("bplist00"). Every offset, count and reference is checked against
// the bytes present before it is used, so the work and memory stay bounded by the input. Each
// object is decoded once and shared by every reference to it, and a reference back into an
// object being decoded is a cycle. Sharing lets a few bytes stand for a huge tree (arrays that
// each hold the next one twice), so each object also knows the size of its unfolded tree, and
// a file whose tree passes PropertyListValue::unfoldedSizeLimit() of its own size is refused.
class BinaryPropertyListReader
{
public:
    static QVariant read(const QByteArray &data, QString *error);

private:
    struct Entry
    {
        enum class State : quint8 { Unread, Reading, Done };
        QVariant value;
        int height = 0; // containers nested in this object, itself included
        quint64 size = 1; // see PropertyListValue::unfoldedSize()
        State state = State::Unread;
    };

    explicit BinaryPropertyListReader(const QByteArray &data);

    bool readTrailer();
    struct Child
    {
        QVariant value;
        int height = 0;
        quint64 size = 0;
    };

    bool object(quint64 index, int level, Child &child);
    bool decode(quint64 index, int level, Entry &entry);
    bool decodeInteger(quint64 pos, int size, QVariant &value);
    bool decodeArray(quint64 pos, quint64 count, int level, Entry &entry);
    bool decodeDictionary(quint64 pos, quint64 count, int level, Entry &entry);
    bool readCount(quint64 &pos, quint8 info, quint64 &count);
    bool fits(quint64 pos, quint64 count, quint64 unitSize) const;
    quint64 readUnsigned(quint64 pos, int size) const;
    bool readReference(quint64 pos, quint64 index, quint64 &reference);
    bool addChild(Entry &entry, const Child &child);
    bool fail(const QString &message);
    bool failAt(quint64 index, const QString &message);

    const uchar *bytes_;
    quint64 size_;
    int offsetSize_ = 0;
    int referenceSize_ = 0;
    quint64 objectCount_ = 0;
    quint64 topObject_ = 0;
    quint64 tableOffset_ = 0; // objects lie between the header and the offset table
    quint64 sizeLimit_ = 0;
    std::vector<Entry> entries_;
    QString error_;
};

} // namespace platform
