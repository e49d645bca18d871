// Saves a store again and again, printing each generation once it is saved, until killed.

#include "Platform/Store/ObjectStore.h"
#include "tests/Platform/Store/TestStoreModel.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // Exit code 2 means a missing path, and 1 a store that failed to open or save.
    if (argc < 2)
        return 2;
    platform::ObjectStore store(tl::test::makeTestStoreModel());
    platform::Error error;
    if (!store.open(QString::fromLocal8Bit(argv[1]), &error))
        return 1;
    platform::FetchRequest request;
    request.entity = QStringLiteral("Item");
    const QList<platform::StoredObjectPtr> items = store.fetch(request);
    // Goes on from the generation in the store: a saved 41 resumes at 42, and a store without one
    // starts at 1.
    for (qint64 generation = store.metadata().value(QStringLiteral("generation")).toLongLong() + 1;; ++generation) {
        for (const platform::StoredObjectPtr &item : items) {
            item->setValue(QStringLiteral("count"), generation);
            // The letter follows the generation, so 27 gives 300 times "b".
            item->setValue(QStringLiteral("name"), QString(300, QChar(char16_t(u'a' + generation % 26))));
        }
        // Set before the save, so that the items and the metadata carry the same generation in one
        // save.
        store.setMetadata({{QStringLiteral("generation"), generation}});
        if (!store.save(&error))
            return 1;
        std::printf("%lld\n", static_cast<long long>(generation));
        // Output to a pipe is buffered, so without the flush a kill could lose the numbers of
        // generations already saved.
        std::fflush(stdout);
    }
}
