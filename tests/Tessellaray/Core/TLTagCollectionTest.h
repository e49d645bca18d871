/*
 * Declares tests of coloured tags and labels; the temporary folder is a member, so it lasts as
 * long as the test object and is deleted together with it.
 */
#pragma once

#include <QObject>
#include <QTemporaryDir>

class TLTagCollectionTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void groupsTagsByColour();
    void labelIsTheLastColouredTag();
    void applyingLabelsAddsAndRemovesTags();
    void rewritingKeepsEntriesWeDoNotUnderstand();
    void damagedAttributesGiveNoTags_data();
    void damagedAttributesGiveNoTags();
    void labelMasksAndComparisons();
    void asksBeforeRemovingRelatedTags();

private:
    void store(const QVariant &tags);
    QVariantList stored() const;
    QTemporaryDir m_folder;
    QString m_path;
};
