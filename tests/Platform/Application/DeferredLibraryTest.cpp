#include "tests/Platform/Application/DeferredLibraryTest.h"

#include "Platform/Application/DeferredLibrary.h"

#include <QTest>

#include <memory>

#include <pulse/def.h>
#include <pulse/error.h>

using platform::DeferredLibrary;

void DeferredLibraryTest::unavailableSymbolsAreNull_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArray>("name");

    QTest::newRow("library not installed") << QByteArray("libtl-not-installed.so.1") << QByteArray("pa_strerror");
    QTest::newRow("library without the symbol") << QByteArray("libpulse.so.0") << QByteArray("tl_not_in_the_library");
}

void DeferredLibraryTest::unavailableSymbolsAreNull()
{
    QFETCH(QByteArray, file);
    QFETCH(QByteArray, name);

    DeferredLibrary library(file);
    QCOMPARE(library.symbol(name.constData()), nullptr);
    // Asked again, the library is not tried again and the answer stays the same.
    QCOMPARE(library.symbol(name.constData()), nullptr);
}

// The program defines pa_strerror itself, passing calls on to libpulse's: a lookup that found
// the program's definition would make every call call itself.
void DeferredLibraryTest::findsTheLibrarysOwnFunctionNotTheProgramsStandIn()
{
    DeferredLibrary library("libpulse.so.0");
    const auto own = library.function<decltype(pa_strerror)>("pa_strerror");
    QVERIFY(own);
    QVERIFY(own != &pa_strerror);
    const QByteArray message(own(PA_ERR_ACCESS));
    QVERIFY(!message.isEmpty());
    QCOMPARE(QByteArray(pa_strerror(PA_ERR_ACCESS)), message);
    QVERIFY(QByteArray(pa_strerror(PA_ERR_ACCESS)) != QByteArray(pa_strerror(PA_ERR_NOENTITY)));
}

void DeferredLibraryTest::loadsAheadOnAnotherThread()
{
    DeferredLibrary library("libpulse.so.0");
    library.loadAhead();
    library.loadAhead();
    const auto own = library.function<decltype(pa_strerror)>("pa_strerror");
    QVERIFY(own);
    QCOMPARE(QByteArray(own(PA_ERR_ACCESS)), QByteArray(pa_strerror(PA_ERR_ACCESS)));

    DeferredLibrary missing("libtl-not-installed.so.1");
    missing.loadAhead();
    QCOMPARE(missing.symbol("pa_strerror"), nullptr);

    // Gone while its load may still run: the load is waited for, not left writing into it.
    auto unused = std::make_unique<DeferredLibrary>("libpulse-simple.so.0");
    unused->loadAhead();
    unused.reset();
}
