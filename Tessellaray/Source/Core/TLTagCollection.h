#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// One coloured tag as stored: its name and colour (a label number, 0 to 7).
struct TLTagEntry
{
    QString name;
    int number = 0;
};

// The tags of one colour, in the order met.
struct TLTagGroup
{
    int number = 0;
    QStringList names;
    friend bool operator==(const TLTagGroup &, const TLTagGroup &) = default;
};

// A file's Finder tags grouped by colour. The tags live in the attribute
// "com.apple.metadata:_kMDItemUserTags": a property list holding an array of strings, each a
// tag name or a name and a colour number joined by "\n". The attribute is outside input:
// anything that does not decode gives no tags. Rewriting it keeps every entry we do not change,
// also entries we do not understand. A collection is a snapshot; after applyLabel() the caller
// reads it again with updateWithFileAtPath().
class TLTagCollection
{
public:
    static const QString attributeName;

    TLTagCollection() = default;
    explicit TLTagCollection(const QString &path);
    static TLTagCollection tagCollectionWithFileAtPath(const QString &path);
    void updateWithFileAtPath(const QString &path);

    // The groups in the order of the last tag of each colour, so the last group has the
    // colour of the file's last coloured tag.
    static QList<TLTagGroup> tagsForFileAtPath(const QString &path);
    // The coloured tags (colours 0 to 7) in stored order; empty when unreadable.
    static QList<TLTagEntry> tagEntriesForFileAtPath(const QString &path);
    // The same of the attribute's value, read already (nullopt: no attribute).
    static QList<TLTagEntry> tagEntriesOfAttribute(const std::optional<QByteArray> &value);
    // Every tag's name, in stored order; empty without the attribute, nullopt when the
    // attribute cannot be read or does not decode.
    static std::optional<QStringList> tagNamesForFileAtPath(const QString &path);
    // Rewrites the tag list to hold exactly these names: entries of names that stay are kept
    // as they were, new names of labels get the label's colour, entries that are not tags
    // stay; an empty list removes the attribute.
    [[nodiscard]] static bool setTagNames(const QStringList &names, const QString &path);

    QList<TLTagGroup> tags() const { return m_tags; }
    void setTags(const QList<TLTagGroup> &tags) { m_tags = tags; }
    QList<int> labels() const;
    // The number of the last group; 0 without groups.
    qint8 lastLabel() const;

    bool containsLabel(int label) const;
    // nullopt when there is no group of that colour.
    std::optional<QStringList> tagsWithLabel(int label) const;
    // Whether a group of colour n (1 to 7) has bit n set in the mask.
    bool containsAnyUnorderedLabels(qint64 mask) const;
    // The same colours, order and repetition aside.
    bool hasEqualLabelsTo(const TLTagCollection &other) const;
    bool isEqualToTagCollection(const TLTagCollection &other) const { return m_tags == other.m_tags; }

    // Whether applyLabel() may go ahead: removing a colour that has tags of other names than
    // the label's own asks the user first (a warning the user may turn off for good).
    bool shouldApplyLabel(int label, const QString &path) const;
    // Adds the label's tag when the collection has no group of that colour (1), otherwise
    // removes every tag of the group's names (-1); 0 when nothing changed or the file could
    // not be read or written.
    int applyLabel(int label, const QString &path);

private:
    QList<TLTagGroup> m_tags;
};
