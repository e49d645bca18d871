/*
 * Supplies what the store tests and their child process build on: a schema made in code, and a
 * value transformer that can be told apart by its tag. The schema is built anew on each call,
 * entity by entity, with the version deciding whether the later additions are included. The
 * transformer's two directions mirror each other, and the reverse one refuses data that lacks its
 * own tag.
 */
#pragma once

#include "Platform/Store/StoreModel.h"
#include "Platform/Transformers/ValueTransformer.h"

#include <QByteArray>

#include <memory>

namespace tl::test {

// A small model of every attribute kind and relationship the store knows. Version 2 adds
// an attribute and an entity, as a later program would.
inline std::shared_ptr<platform::StoreModel> makeTestStoreModel(int version = 1)
{
    using platform::EntityDescription;
    using Type = EntityDescription::Type;
    // The store name is the same for both versions; the version number and the additions below are
    // what differ.
    auto model = std::make_shared<platform::StoreModel>(QStringLiteral("test.store"), version);
    EntityDescription item(QStringLiteral("Item"));
    item.addAttribute({QStringLiteral("name"), Type::String});
    item.addAttribute({QStringLiteral("count"), Type::Integer32});
    item.addAttribute({QStringLiteral("small"), Type::Integer8});
    item.addAttribute({QStringLiteral("size"), Type::UnsignedInteger64});
    item.addAttribute({QStringLiteral("ratio"), Type::Double});
    item.addAttribute({QStringLiteral("flag"), Type::Boolean});
    item.addAttribute({QStringLiteral("date"), Type::Date});
    EntityDescription::Attribute blob{QStringLiteral("blob"), Type::Data};
    // The limit gives tests a size to exceed; it is set on this attribute alone.
    blob.maximumSize = 1024;
    item.addAttribute(blob);
    item.addAttribute({QStringLiteral("info"), Type::PropertyList});
    item.addAttribute({QStringLiteral("secret"), Type::Data, QStringLiteral("secret")});
    item.addAttribute(EntityDescription::Attribute::transientAttribute(QStringLiteral("scratch"), Type::String));
    if (version >= 2) {
        EntityDescription::Attribute extra{QStringLiteral("extra"), Type::String};
        // Marks the attribute as absent from version 1, so the model itself tells which parts an
        // older file cannot have.
        extra.sinceVersion = 2;
        item.addAttribute(extra);
    }
    // To-many on both sides: tags names items as its inverse and items names tags, so renaming one
    // means changing the other.
    EntityDescription::Relationship tags{QStringLiteral("tags"), QStringLiteral("Tag"), true, QStringLiteral("items")};
    item.addRelationship(tags);
    EntityDescription::Relationship thumb{QStringLiteral("thumb"), QStringLiteral("Thumb")};
    // With the cascade rule, deleting an Item deletes its Thumb as well. The tags relationship
    // keeps the default rule.
    thumb.deleteRule = EntityDescription::DeleteRule::Cascade;
    item.addRelationship(thumb);
    model->addEntity(item);

    EntityDescription tag(QStringLiteral("Tag"));
    tag.addAttribute({QStringLiteral("name"), Type::String});
    EntityDescription::Relationship items{QStringLiteral("items"), QStringLiteral("Item"), true, QStringLiteral("tags")};
    // Both ends describe one link, so this end gives up the join table and Item.tags keeps it.
    items.ownsJoinTable = false;
    tag.addRelationship(items);
    model->addEntity(tag);

    EntityDescription thumbData(QStringLiteral("Thumb"));
    thumbData.addAttribute({QStringLiteral("data"), Type::Data});
    model->addEntity(thumbData);

    if (version >= 2) {
        // The entity carries its first version just as the extra attribute does with sinceVersion.
        EntityDescription note(QStringLiteral("Note"), 2);
        note.addAttribute({QStringLiteral("text"), Type::String});
        model->addEntity(note);
    }
    return model;
}

// Marks data with its own tag, so that a store read with another transformer sees no value.
class TaggingTransformer : public platform::ValueTransformer
{
public:
    // Two instances with different tags cannot read each other's output, unless one tag begins
    // with the other.
    explicit TaggingTransformer(const QByteArray &tag) : m_tag(tag) {}
    QMetaType transformedValueClass() const override { return QMetaType::fromType<QByteArray>(); }
    bool allowsReverseTransformation() const override { return true; }
    QVariant transformedValue(const QVariant &value) const override
    {
        QByteArray data = value.toByteArray();
        std::reverse(data.begin(), data.end());
        // The tag goes on after the reversal and stays readable at the front: with tag "T:", "abc"
        // becomes "T:cba".
        return m_tag + data;
    }
    QVariant reverseTransformedValue(const QVariant &value) const override
    {
        QByteArray data = value.toByteArray();
        // Foreign data gives an invalid QVariant, not an empty byte array, so "no value" differs
        // from "empty value".
        if (!data.startsWith(m_tag))
            return {};
        // The tag has to go before the bytes are turned round: "T:cba" becomes "cba", then "abc".
        // Reversing first would move the tag to the end.
        data.remove(0, m_tag.size());
        std::reverse(data.begin(), data.end());
        return data;
    }

private:
    QByteArray m_tag;
};

} // namespace tl::test
