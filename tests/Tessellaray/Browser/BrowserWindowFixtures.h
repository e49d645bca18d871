/*
 * Gives tests a browser for full paths and hands back the document, from which controllerOf() gets
 * the window's controller for select(). The items go in before the window controllers are made,
 * and the document is registered with the shared document controller, so it outlives the helper.
 */
#pragma once

#include "Platform/Collections/IndexSet.h"
#include "Platform/Predicates/ArrayController.h"
#include "Tessellaray/Source/Browser/TLBrowserController.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Core/TLDocumentController.h"
#include "Shared/TLString.h"

#include <QStringList>

#include <initializer_list>

namespace tl::test {

// A browser of the paths, shown in its window (offscreen), added to the document controller.
inline TLBrowserDocument *browserWithPaths(const QStringList &paths)
{
    auto *document = new TLBrowserDocument;
    QList<QVariantMap> records;
    for (const QString &path : paths)
        records.append({{QStringLiteral("path"), path}, {QStringLiteral("type"), TLString::pathExtensionOrType(path)}});
    document->insertFileItems(records, 0);
    TLDocumentController::sharedDocumentController()->addDocument(document);
    document->makeWindowControllers();
    return document;
}

// Null when the document has no window controller yet or the first one is of another class,
// because value(0) and qobject_cast both yield null then.
inline TLBrowserController *controllerOf(TLBrowserDocument *document)
{
    return qobject_cast<TLBrowserController *>(document->windowControllers().value(0));
}

// Selects the arranged items at the indexes.
inline void select(TLBrowserController *controller, std::initializer_list<quint64> indexes)
{
    platform::IndexSet selection;
    for (const quint64 index : indexes)
        selection.addIndex(index);
    controller->itemController()->setSelectionIndexes(selection);
}

} // namespace tl::test
