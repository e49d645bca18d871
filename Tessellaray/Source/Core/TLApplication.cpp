#include "Tessellaray/Source/Core/TLApplication.h"

#include "Platform/Bundle/Bundle.h"
#include "Platform/Preferences/UserDefaults.h"
#include "Platform/Values/PropertyList.h"
#include "Shared/TLSystemInfo.h"
#include "Tessellaray/Source/Core/TLData.h"
#include "Tessellaray/Source/Core/TLError.h"
#include "Tessellaray/Source/Core/TLPreferenceKeys.h"
#include "Tessellaray/Source/Core/TLPreferences.h"
#include "Tessellaray/Source/Core/TLValueTransformers.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcApplication, "tl.core.application")

using platform::UserDefaults;

namespace {

QVariantMap &heldFactoryDefaults()
{
    static QVariantMap defaults;
    return defaults;
}

QString toolbarConfiguration(const char *toolbar)
{
    return QStringLiteral("NSToolbar Configuration com.tessellaray.Tessellaray.") + QLatin1String(toolbar);
}

void removeKeys(std::initializer_list<QString> keys)
{
    for (const QString &key : keys)
        TLPreferences::restoreDefaultValueForKey(key);
}

void setSlideshowOptionToFactoryValue(const QString &option)
{
    const QVariantMap factory = heldFactoryDefaults().value(SlideshowOptions).toMap();
    if (!factory.contains(option))
        return;
    QVariantMap options = TLPreferences::objectForKey(SlideshowOptions).toMap();
    options.insert(option, factory.value(option));
    TLPreferences::setObject(options, SlideshowOptions);
}

// Older builds kept print information uncompressed under another key.
void compressPrintInfo(const QString &oldKey, const QString &dataKey)
{
    if (!TLPreferences::objectForKey(dataKey).isValid()) {
        const QVariant old = TLPreferences::objectForKey(oldKey);
        if (old.typeId() == QMetaType::QByteArray) {
            const QByteArray compressed = TLData::dataCompressedWithGZIP(old.toByteArray());
            if (!compressed.isNull())
                TLPreferences::setObject(compressed, dataKey);
        }
    }
    TLPreferences::restoreDefaultValueForKey(oldKey);
}

} // namespace

TLApplication::TLApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Tessellaray"));
    setOrganizationDomain(QStringLiteral("tessellaray.com"));
    setApplicationVersion(platform::Bundle::shortVersion());
    // Screens are known only once the window system is connected, and the factory defaults
    // depend on them, so class initialisation comes right after.
    initializeClass();
}

QVariantMap TLApplication::loadFactoryDefaults()
{
    const QString path = platform::Bundle::pathForResource(QStringLiteral("Defaults"), QStringLiteral("plist"));
    QString error;
    QVariantMap defaults = platform::PropertyList::readFile(path, &error).toMap();
    if (defaults.isEmpty())
        qCCritical(lcApplication, "The factory defaults could not be read: %s", qUtf8Printable(error));
    if (HasRetinaDisplay())
        defaults.insert(ThumbnailSize, qint64(512));
    return defaults;
}

void TLApplication::initializeClass()
{
    TLValueTransformers::registerAll();
    TLError::registerTexts();

    const QVariantMap defaults = loadFactoryDefaults();
    heldFactoryDefaults() = defaults;
    UserDefaults &userDefaults = UserDefaults::standard();
    userDefaults.registerDefaults(defaults);

    // A dictionary preference stored by an older version gains the sub-keys added since,
    // and keeps its own values and extra sub-keys. Storing nothing (the stored value is not
    // a dictionary) brings the factory dictionary back.
    for (auto it = defaults.constBegin(); it != defaults.constEnd(); ++it) {
        if (it.value().typeId() != QMetaType::QVariantMap)
            continue;
        const QVariant current = userDefaults.objectForKey(it.key());
        if (current.typeId() != QMetaType::QVariantMap) {
            userDefaults.removeObjectForKey(it.key());
            continue;
        }
        QVariantMap completed = current.toMap();
        const QVariantMap factory = it.value().toMap();
        for (auto sub = factory.constBegin(); sub != factory.constEnd(); ++sub) {
            if (!completed.contains(sub.key()))
                completed.insert(sub.key(), sub.value());
        }
        userDefaults.setObject(completed, it.key());
    }
}

QVariantMap TLApplication::factoryDefaults()
{
    return heldFactoryDefaults();
}

void TLApplication::checkBuild()
{
    migratePreferencesToBuild(platform::Bundle::buildNumber());
}

void TLApplication::migratePreferencesToBuild(int build)
{
    const int last = TLPreferences::intForKey(LastLaunchBuild);
    if (last != 0) {
        const QString imageToolbar = toolbarConfiguration("imageToolbarV2");
        const QString movieToolbar = toolbarConfiguration("movieToolbarV2");
        const QString browserToolbar = toolbarConfiguration("browserToolbarV2");

        if (last <= 162)
            removeKeys({imageToolbar, movieToolbar});
        if (last <= 175)
            removeKeys({imageToolbar});
        if (last <= 200) {
            // The older software-update settings have no counterpart here: updates come
            // through the system's package manager.
            removeKeys({ThumbnailQuality, ThumbnailSize, DefaultBrowserThumbnailSize,
                        QStringLiteral("NSWindow Frame BrowseFoldersPanel"),
                        QStringLiteral("NSWindow Frame StartSlideshowPanel"),
                        QStringLiteral("NSWindow Frame OpenRecentWindow"), browserToolbar});
        }
        if (last <= 211)
            removeKeys({QStringLiteral("NSWindow Frame SlideshowControlsPanel")});
        if (last <= 214) {
            const QVariant transition = TLPreferences::objectForKey(SlideshowOptions)
                                            .toMap()
                                            .value(QStringLiteral("transitionType"));
            if (transition.toLongLong() != 0)
                setSlideshowOptionToFactoryValue(QStringLiteral("transitionType"));
        }
        if (last <= 236) {
            setSlideshowOptionToFactoryValue(QStringLiteral("sorting"));
            removeKeys({DefaultBrowserSortCriterion, RecentItemsSortCriterion});
        }
        if (last <= 299)
            setSlideshowOptionToFactoryValue(QStringLiteral("transitionType"));
        if (last <= 306)
            removeKeys({imageToolbar, movieToolbar, browserToolbar});
        if (last <= 319) {
            removeKeys({BrowserContactSheetSettings, MovieContactSheetSettings, QStringLiteral("PrintInfo")});
            compressPrintInfo(QStringLiteral("BrowserPrintInfo"), BrowserPrintInfoData);
            compressPrintInfo(QStringLiteral("ImagePrintInfo"), ImagePrintInfoData);
        }
        if (last <= 346)
            removeKeys({imageToolbar, movieToolbar, browserToolbar});
        if (build > last)
            removeKeys({BrowserPrintInfoData, ImagePrintInfoData});
    }
    TLPreferences::setInt(build, LastLaunchBuild);
}
