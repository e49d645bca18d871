/*
 * Checks that a new recent-items store takes over the items of the older keyed-archive file once,
 * and that damaged files bring in nothing. ArchiveBuilder puts such archives together object by
 * object, well formed or with one chosen fault. A test writes the bytes to olderFilePath() first
 * and only then makes a TLRecentItemsController, as the import belongs to the making of a new
 * store. The store's place on disk is the same for all tests, so cleanup has to delete it, or the
 * next test would find a store and import nothing.
 */
#include "tests/Tessellaray/RecentItems/TLLegacyRecentItemTest.h"

#include "Platform/Secrets/MemorySecretStore.h"
#include "Platform/Values/PropertyList.h"
#include "Platform/Values/PropertyListValue.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLSerializer.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/RecentItems/TLLegacyRecentItem.h"
#include "Tessellaray/Source/RecentItems/TLRecentItem.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"
#include "tests/Support/AliasRecordWriter.h"
#include "tests/Tessellaray/RecentItems/RecentItemsFixtures.h"

#include <QDir>
#include <QFileInfo>
#include <QTest>

using platform::PropertyListUid;

namespace {

// The older file lies in the same folder as the new store, under a name of its own.
QString olderFilePath()
{
    return QFileInfo(TLRecentItemsController::recentItemsFilePath()).absoluteDir().filePath(TLLegacyRecentItem::fileName);
}

// A reference in a keyed archive is the position of another object in its $objects list.
QVariant ref(quint64 uid)
{
    return QVariant::fromValue(PropertyListUid{uid});
}

// Builds a keyed archive object by object, as the platform's archiver laid them out.
class ArchiveBuilder
{
public:
    // Returns the position of the new object, which is what ref() takes. As $null holds 0, the
    // first object added gets 1.
    quint64 add(const QVariant &object)
    {
        m_objects.append(object);
        return quint64(m_objects.size() - 1);
    }
    // Adds a class description the first time a name is used and returns the same position after
    // that. The first use therefore takes up a position in the list, which matters to tests that
    // name objects by number.
    quint64 classNamed(const QString &name)
    {
        if (!m_classes.contains(name))
            m_classes.insert(name, add(QVariantMap{{QStringLiteral("$classname"), name},
                                                   {QStringLiteral("$classes"), QVariantList{name, QStringLiteral("NSObject")}}}));
        return m_classes.value(name);
    }
    // NSDate archives its time as seconds from its own reference date, the start of 2001, and not
    // from 1970.
    quint64 date(const QDateTime &date)
    {
        const quint64 classUid = classNamed(QStringLiteral("NSDate"));
        return add(QVariantMap{{QStringLiteral("$class"), ref(classUid)},
                               {QStringLiteral("NS.time"), platform::PropertyListValue::referenceSeconds(date)}});
    }
    // An archived item: fields given as objects are added and referred to, except numbers and
    // sizes, which an archive keeps in place.
    quint64 item(const QVariantMap &fields, const QString &className = TLLegacyRecentItem::archivedClassName)
    {
        // Takes the item's position before its class and fields are added, so the item comes
        // before them: in a new builder it is 1 and its class 2. Rows below that refer to objects
        // by number depend on this.
        const quint64 uid = add(QVariant());
        QVariantMap object{{QStringLiteral("$class"), ref(classNamed(className))}};
        for (auto field = fields.cbegin(); field != fields.cend(); ++field) {
            const QVariant &value = field.value();
            // A reference is put in as it is, which lets a test point a field at any object, even
            // the item itself. Numbers have to be qint64: a plain int does not match here and
            // would be added as an object of its own.
            if (value.metaType() == QMetaType::fromType<PropertyListUid>() || value.typeId() == QMetaType::LongLong
                || field.key() == QLatin1String("Dimensions"))
                object.insert(field.key(), value);
            else if (value.typeId() == QMetaType::QDateTime)
                object.insert(field.key(), ref(date(value.toDateTime())));
            else
                object.insert(field.key(), ref(add(value)));
        }
        // Fills the place kept at the start. It is reached by position because the list may have
        // moved in memory while fields were added.
        m_objects[qsizetype(uid)] = object;
        return uid;
    }
    // Keeps the order given and takes any positions, so a test can also list something that is not
    // an item.
    quint64 array(const QList<quint64> &elements)
    {
        QVariantList references;
        for (quint64 element : elements)
            references.append(ref(element));
        return add(QVariantMap{{QStringLiteral("$class"), ref(classNamed(QStringLiteral("NSMutableArray")))},
                               {QStringLiteral("NS.objects"), references}});
    }
    // Wraps the objects in the outer dictionary of a keyed archive; reading starts from the object
    // that root refers to. Binary is the default form, and XML is there for the row that must be
    // refused.
    QByteArray bytes(quint64 root, platform::PropertyList::Format format = platform::PropertyList::Format::Binary) const
    {
        const QVariantMap top{{QStringLiteral("$archiver"), QStringLiteral("NSKeyedArchiver")},
                              {QStringLiteral("$version"), qint64(100000)},
                              {QStringLiteral("$top"), QVariantMap{{QStringLiteral("root"), ref(root)}}},
                              {QStringLiteral("$objects"), m_objects}};
        return platform::PropertyList::write(top, format);
    }

private:
    // Position 0 stands for nil in a keyed archive, so it has to be there before anything is
    // added.
    QVariantList m_objects{QStringLiteral("$null")};
    QHash<QString, quint64> m_classes;
};

// A file that cannot be opened reads as empty, so a comparison with the bytes written fails if the
// file has been removed.
QByteArray fileContents(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The record only states a path and its mount point. The file does not have to exist, so items can
// point at missing files.
QByteArray aliasTo(const QString &path)
{
    AliasRecordWriter alias;
    alias.posixPath = path;
    alias.mountPoint = QStringLiteral("/");
    return alias.bytes();
}

// An archive of one well-formed item.
QByteArray oneItemArchive()
{
    ArchiveBuilder builder;
    const quint64 item = builder.item({{QStringLiteral("Alias"), aliasTo(QStringLiteral("/nowhere/one.jpg"))},
                                       {QStringLiteral("Label"), qint64(1)}});
    return builder.bytes(builder.array({item}));
}

} // namespace

// Qt Test calls this before each test and each row of a table, and cleanup after each, also when
// it failed.
void TLLegacyRecentItemTest::init()
{
    m_secrets = std::make_shared<platform::MemorySecretStore>();
    // Secrets stay in memory for the length of one test and do not touch the user's own secret
    // store.
    platform::SecretStore::setDefaultStore(m_secrets);
    TLRecentItemsController::setPasswordRounds(1000);
    // Far more than the three items a test brings in, so a limit on their number does not affect
    // the counts.
    TLPreferences::setInt(100, NumberOfRecentItems);
    m_files = std::make_unique<QTemporaryDir>();
}

void TLLegacyRecentItemTest::cleanup()
{
    const QDir folder = QFileInfo(TLRecentItemsController::recentItemsFilePath()).absoluteDir();
    // The pattern also takes in files the store keeps beside its main one, if their names start
    // the same way.
    for (const QString &name : folder.entryList({QStringLiteral("Recent Items*")}, QDir::Files))
        QFile::remove(folder.filePath(name));
    platform::SecretStore::setDefaultStore(nullptr);
    m_secrets.reset();
    m_files.reset();
}

// Three items cover the cases: one with all its fields and a file that exists, one with few fields
// and a missing file, and one with no fields at all. Each missing field must get its default
// without the item being lost.
void TLLegacyRecentItemTest::newStoreImportsTheOlderFileOnce()
{
    const QString picture = m_files->filePath(QStringLiteral("holiday.jpg"));
    writeTestFile(picture, tinyJPEG());
    // Never written, so this item points at a file that does not exist.
    const QString gone = m_files->filePath(QStringLiteral("gone.mov"));
    const QByteArray state = TLSerializer::dataFromPropertyList(QVariantMap{{QStringLiteral("zoom"), 2.0}});
    const QDateTime older(QDate(2010, 5, 1), QTime(12, 0), Qt::UTC);
    const QDateTime newer(QDate(2012, 7, 9), QTime(8, 30), Qt::UTC);

    ArchiveBuilder builder;
    const quint64 first = builder.item({{QStringLiteral("Alias"), aliasTo(picture)},
                                        {QStringLiteral("Name"), QStringLiteral("an old name")},
                                        {QStringLiteral("Thumbnail"), tinyJPEG()},
                                        {QStringLiteral("Type"), QStringLiteral("public.jpeg")},
                                        {QStringLiteral("State"), state},
                                        {QStringLiteral("Size"), qint64(1234)},
                                        {QStringLiteral("Label"), qint64(0x102)},
                                        {QStringLiteral("Rating"), qint64(4)},
                                        {QStringLiteral("Dimensions"), QStringLiteral("{640, 480}")},
                                        {QStringLiteral("Duration"), QString()},
                                        {QStringLiteral("Archived"), older},
                                        {QStringLiteral("Created"), older.addDays(-3)},
                                        {QStringLiteral("Modified"), older.addDays(-1)}});
    const quint64 second = builder.item({{QStringLiteral("Alias"), aliasTo(gone)},
                                         {QStringLiteral("Type"), QStringLiteral("com.apple.quicktime-movie")},
                                         {QStringLiteral("ItemCount"), qint64(12)},
                                         {QStringLiteral("Duration"), QStringLiteral("0:01:05")},
                                         {QStringLiteral("Archived"), newer}});
    const quint64 bare = builder.item({});
    const QByteArray archive = builder.bytes(builder.array({first, second, bare}));
    writeTestFile(olderFilePath(), archive);

    // The two times enclose the import, because an item without an archive date is given one while
    // it runs.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    TLRecentItemsController controller;
    QVERIFY(controller.managedObjectContext());
    const QDateTime after = QDateTime::currentDateTimeUtc();
    const QList<std::shared_ptr<TLRecentItem>> items = controller.items();
    QCOMPARE(items.size(), 3);

    // Newest first: the item without an archive date was archived by the import.
    QVERIFY(items.at(0)->archiveDate() >= before && items.at(0)->archiveDate() <= after.addSecs(1));
    // Without the field the size is written as zero by zero, and without an alias there is no
    // bookmark.
    QCOMPARE(items.at(0)->dimensions(), QStringLiteral("{0, 0}"));
    QVERIFY(items.at(0)->bookmark().isEmpty());

    const std::shared_ptr<TLRecentItem> movie = items.at(1);
    QCOMPARE(movie->archiveDate(), newer);
    // The path comes from the alias record although no file is there, and a bookmark is made for
    // it all the same.
    QCOMPARE(movie->path(), gone);
    QVERIFY(!movie->bookmark().isEmpty());
    // A missing creation or modification date becomes the start of 1970, unlike a missing archive
    // date, which becomes the time of the import.
    const QDateTime epoch = QDateTime::fromSecsSinceEpoch(0, Qt::UTC);
    QCOMPARE(movie->creationDate(), epoch);
    QCOMPARE(movie->modificationDate(), epoch);
    QCOMPARE(movie->durationString(), QStringLiteral("0:01:05"));
    QCOMPARE(movie->itemCount(), 12);

    const std::shared_ptr<TLRecentItem> image = items.at(2);
    QCOMPARE(image->archiveDate(), older);
    QCOMPARE(image->path(), picture);
    // The name follows the file the alias points at; the archived "an old name" is not used.
    QCOMPARE(image->name(), QStringLiteral("holiday.jpg"));
    QCOMPARE(image->type(), QStringLiteral("public.jpeg"));
    QCOMPARE(image->windowState(), state);
    QCOMPARE(image->fileSize(), quint64(1234));
    // The archive says 0x102, which is 258. The item keeps 2, the low byte, so the higher bits
    // must not reach the label.
    QCOMPARE(image->label(), 2);
    QCOMPARE(image->rating(), 4);
    QCOMPARE(image->dimensions(), QStringLiteral("{640, 480}"));
    QCOMPARE(image->durationString(), QString());
    QCOMPARE(image->creationDate(), older.addDays(-3));
    QCOMPARE(image->modificationDate(), older.addDays(-1));
    QCOMPARE(image->thumbnail()->sourceData(), tinyJPEG());

    // The older file stays as it was, and a store that exists never imports it again.
    QCOMPARE(fileContents(olderFilePath()), archive);
    // An archive with one item takes the place of the first one. If it were read, the count below
    // would no longer be 3.
    writeTestFile(olderFilePath(), oneItemArchive());
    TLRecentItemsController reopened;
    QCOMPARE(reopened.items().size(), 3);
}

// Each row is a file and the number of items that should come from it. Most rows have a single
// fault in an otherwise well-formed archive, so a count of 0 can be put down to that fault.
void TLLegacyRecentItemTest::damagedOlderFilesImportNothing_data()
{
    QTest::addColumn<QByteArray>("contents");
    QTest::addColumn<int>("imported");

    const QByteArray good = oneItemArchive();
    // Less than the eight bytes of the "bplist00" header that a binary property list starts with.
    QTest::newRow("five bytes") << good.left(5) << 0;
    // The archive has one good item, so only its XML form can keep it out. The lambdas are called
    // on the spot because a builder needs several statements where the row takes one value.
    QTest::newRow("XML form") << [] {
        ArchiveBuilder builder;
        return builder.bytes(builder.array({builder.item({})}), platform::PropertyList::Format::Xml);
    }() << 0;
    QTest::newRow("bplist that is no property list") << QByteArray("bplist00 and then nothing") << 0;
    // A binary property list keeps the table of its objects and the trailer that locates it at the
    // end, so the first half alone cannot be read.
    QTest::newRow("cut short") << good.left(good.size() / 2) << 0;
    QTest::newRow("root is an item, not a list") << [] {
        ArchiveBuilder builder;
        return builder.bytes(builder.item({}));
    }() << 0;
    QTest::newRow("item named by itself") << [] {
        ArchiveBuilder builder;
        // In a new builder the item itself is object 1, so its Name refers back to the item.
        const quint64 item = builder.item({{QStringLiteral("Name"), ref(1)}});
        return builder.bytes(builder.array({item}));
    }() << 0;
    QTest::newRow("items in a cycle") << [] {
        ArchiveBuilder builder;
        // The second item comes after the first and its class.
        const quint64 first = builder.item({{QStringLiteral("Name"), ref(3)}});
        // $null is 0, the first item 1 and its class 2, so this one lands at 3, which the first
        // item's Name already refers to. Its Type leads back to 1 and closes the circle; a reader
        // that follows references without keeping track would not come to an end.
        builder.item({{QStringLiteral("Type"), ref(first)}});
        return builder.bytes(builder.array({first}));
    }() << 0;
    // In this row and the next three the item has one field of the wrong type. An item with no
    // fields at all is accepted, so the 0 shows that a wrong value is not treated like a missing
    // one.
    QTest::newRow("label that is text") << [] {
        ArchiveBuilder builder;
        return builder.bytes(builder.array({builder.item({{QStringLiteral("Label"), ref(builder.add(QStringLiteral("red")))}})}));
    }() << 0;
    QTest::newRow("archive date that is text") << [] {
        ArchiveBuilder builder;
        return builder.bytes(builder.array({builder.item({{QStringLiteral("Archived"), QStringLiteral("yesterday")}})}));
    }() << 0;
    QTest::newRow("alias that is a date") << [] {
        ArchiveBuilder builder;
        return builder.bytes(builder.array({builder.item({{QStringLiteral("Alias"), QDateTime::currentDateTimeUtc()}})}));
    }() << 0;
    QTest::newRow("dimensions that are a number") << [] {
        ArchiveBuilder builder;
        // The builder leaves Dimensions in place whatever its type, so the number stands right
        // where the text should be.
        return builder.bytes(builder.array({builder.item({{QStringLiteral("Dimensions"), qint64(640)}})}));
    }() << 0;
    QTest::newRow("an item of another class") << [] {
        ArchiveBuilder builder;
        // The item is laid out like the others and differs only in the class name it gives.
        return builder.bytes(builder.array({builder.item({}, QStringLiteral("NSURL"))}));
    }() << 0;
    QTest::newRow("a string among the items is passed over") << [] {
        ArchiveBuilder builder;
        const quint64 text = builder.add(QStringLiteral("not an item"));
        // The string comes first, so the count of 1 also shows that reading goes on to the items
        // after it.
        return builder.bytes(builder.array({text, builder.item({})}));
    }() << 1;
}

void TLLegacyRecentItemTest::damagedOlderFilesImportNothing()
{
    QFETCH(QByteArray, contents);
    QFETCH(int, imported);
    writeTestFile(olderFilePath(), contents);
    TLRecentItemsController controller;
    // A failed import must still leave a store that works.
    QVERIFY(controller.managedObjectContext());
    QCOMPARE(controller.items().size(), imported);
    // The older file is left byte for byte as it was, even when nothing could be read from it.
    QCOMPARE(fileContents(olderFilePath()), contents);
}
