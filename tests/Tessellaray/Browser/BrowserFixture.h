/*
 * Builds browser windows for tests out of plain file names and drives them through their
 * controller. shownBrowserOf() fills a document before it makes the window controllers, registers
 * it with the shared document controller and returns the controller that selectRows() takes. That
 * registration is also how closeAllDocuments() finds the document again at the end of a test.
 */
#pragma once

#include "Platform/Collections/IndexSet.h"
#include "Platform/Predicates/ArrayController.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"

#include <QStringList>

// A shown browser window of one item per name ("a.jpg", "m.mov": the extension is its type), in
// the document controller; the tests close every document afterwards.
inline TLBrowserController *shownBrowserOf(const QStringList &names)
{
    auto *document = new TLBrowserDocument;
    QList<QVariantMap> records;
    // The type is the text after the last dot, so "a.jpg" gives "jpg"; a name without a dot gives
    // the whole name.
    for (const QString &name : names)
        records.append({{QStringLiteral("path"), QStringLiteral("/pictures/") + name},
                        {QStringLiteral("type"), name.section(QLatin1Char('.'), -1)}});
    document->insertFileItems(records, 0);
    TLDocumentController::sharedDocumentController()->addDocument(document);
    document->makeWindowControllers();
    auto *controller = qobject_cast<TLBrowserController *>(document->windowControllers().value(0));
    controller->showWindow();
    return controller;
}

inline void selectRows(TLBrowserController *controller, std::initializer_list<quint64> rows)
{
    platform::IndexSet selection;
    for (const quint64 row : rows)
        selection.addIndex(row);
    controller->itemController()->setSelectionIndexes(selection);
}

inline void closeAllDocuments()
{
    TLDocumentController *documents = TLDocumentController::sharedDocumentController();
    for (platform::Document *document : documents->documents())
        document->close();
}
