// The two ends of the secrets check, with the program's own classes:
//
//   e2e-secrets-probe make <catalog> <picture> <password> <word> [<other picture> ...]
//     writes a password-protected catalog of the picture whose item carries the word in its
//     note and as a keyword, with the picture as the item's thumbnail and as the catalog's
//     preview (what its recent item would show), then the other pictures as plain items;
//   e2e-secrets-probe recent
//     prints what anyone can read of the recent items of $XDG_DATA_HOME: their store's key lies
//     beside them unless they have a password. One line per item: its name, the number of
//     thumbnail bytes, the item count, then the window state as text.
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/Browser/TLBrowserItem.h"
#include "Tessellaray/Source/Core/TLWindowState.h"
#include "Tessellaray/Source/Image/TLThumbnail.h"
#include "Tessellaray/Source/RecentItems/TLRecentItem.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"
#include "Platform/Store/ObjectStore.h"

#include <QApplication>
#include <QBuffer>
#include <QImage>
#include <QTextStream>
#include <QUrl>

#include <cstdio>

namespace {

QByteArray jpegOf(const QString &picture)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImage(picture).scaled(128, 128, Qt::KeepAspectRatio).save(&buffer, "JPEG");
    return data;
}

int makeCatalog(const QString &catalog, const QString &picture, const QString &password, const QString &word,
                const QStringList &others)
{
    TLBrowserDocument browser;
    browser.insertFileItems({{{QStringLiteral("path"), picture},
                              {QStringLiteral("spotlightAttributes"),
                               QVariantMap{{QStringLiteral("notes"), QStringLiteral("notes about %1").arg(word)}}}}},
                            0);
    const QList<platform::StoredObjectPtr> items = browser.store()->fetch({TLBrowserItem::entityName, std::nullopt, {}, 0});
    if (items.size() != 1)
        return 2;
    auto item = std::static_pointer_cast<TLBrowserItem>(items.first());
    item->addObject(QStringLiteral("keywords"), browser.keywordObjectForKeyword(word, true));
    item->setThumbnail(std::make_shared<TLThumbnail>(jpegOf(picture)));
    browser.setThumbnail(std::make_unique<TLThumbnail>(jpegOf(picture)));
    QList<QVariantMap> plain;
    for (const QString &other : others)
        plain.append({{QStringLiteral("path"), other}});
    if (!plain.isEmpty())
        browser.insertFileItems(plain, 1);
    browser.encryptWithPassword(password);
    if (!browser.encrypted())
        return 3;
    platform::Error error;
    if (!browser.saveToURL(QUrl::fromLocalFile(catalog), TLBrowserDocument::writableTypes().first(),
                           platform::Document::SaveAsOperation, &error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error.localizedDescription()));
        return 4;
    }
    return 0;
}

int printRecentItems()
{
    TLRecentItemsController controller;
    if (!controller.managedObjectContext())
        return 5;
    QTextStream out(stdout);
    for (const std::shared_ptr<TLRecentItem> &item : controller.items()) {
        const std::optional<QVariantMap> state = TLWindowState::windowStateFromSerializedData(item->windowState());
        QStringList values;
        if (state)
            for (auto it = state->cbegin(); it != state->cend(); ++it)
                values.append(it.key() + QLatin1Char('=') + it.value().toString());
        out << item->name() << '\t' << item->thumbnail()->sourceData().size() << '\t' << item->itemCount() << '\t'
            << values.join(QLatin1Char(' ')) << '\n';
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QStringList arguments = application.arguments();
    if (arguments.size() >= 6 && arguments.at(1) == QLatin1String("make"))
        return makeCatalog(arguments.at(2), arguments.at(3), arguments.at(4), arguments.at(5), arguments.mid(6));
    if (arguments.size() == 2 && arguments.at(1) == QLatin1String("recent"))
        return printRecentItems();
    std::fprintf(stderr, "usage: e2e-secrets-probe make <catalog> <picture> <password> <word> [<other picture> ...] | recent\n");
    return 1;
}
