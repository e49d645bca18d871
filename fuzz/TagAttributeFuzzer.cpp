// The tag attribute of a file ("user.com.apple.metadata:_kMDItemUserTags"), as other programs
// and copied files leave it: read, then rewritten the way setting a label rewrites it.

#include "fuzz/FuzzSupport.h"

#include "Platform/Values/PropertyList.h"
#include "Tessellaray/Source/Core/TLLabel.h"
#include "Tessellaray/Source/Core/TLMetadata.h"
#include "Tessellaray/Source/Core/TLTagCollection.h"

#include <QFile>
#include <QTemporaryDir>

using platform::PropertyList;

namespace tl::fuzz {

namespace {

QString taggedFile()
{
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("tagged.jpg"));
        QFile created(file);
        if (!created.open(QIODevice::WriteOnly))
            fail("cannot make the tagged file");
        return file;
    }();
    return path;
}

} // namespace

QList<QByteArray> seeds()
{
    return {PropertyList::write(
                QVariantList{QStringLiteral("Work\n6"), QStringLiteral("Home\n4"), QStringLiteral("Plain")},
                PropertyList::Format::Binary),
            PropertyList::write(QVariantList{QStringLiteral("Red\n6"), qint64(5), QVariantMap{}},
                                PropertyList::Format::Binary)};
}

void run(const QByteArray &input)
{
    // Beyond what file systems keep in one attribute.
    if (input.size() > 60000)
        return;
    const QString path = taggedFile();
    if (!TLMetadata::setMetadata(input, TLTagCollection::attributeName, path)) {
        // A file system keeps attributes up to a size of its own (ext4: about one block); what
        // it refuses, no file can carry. A small one it must keep, or nothing is tested.
        if (!TLMetadata::setMetadata(QByteArray("x"), TLTagCollection::attributeName, path))
            fail("cannot set the tag attribute (does the file system keep user attributes?)");
        return;
    }
    TLTagCollection tags(path);
    for (const TLTagGroup &group : tags.tags())
        check(group.number >= 0 && group.number <= 7, "a tag colour outside 0 to 7");
    TLTagCollection::tagNamesForFileAtPath(path);
    const int label = TLLabel::labelForFileAtPath(path);
    check(label >= 0 && label <= 7, "a label outside 0 to 7");
    tags.applyLabel(label == 2 ? 3 : 2, path);
}

} // namespace tl::fuzz

TL_FUZZ_TARGET()
