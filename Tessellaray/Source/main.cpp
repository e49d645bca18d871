#include "Platform/Application/SingleInstance.h"
#include "Tessellaray/Source/Browser/TLBrowserDocument.h"
#include "Tessellaray/Source/BrowserTools/TLBrowserToolsCollaborators.h"
#include "Tessellaray/Source/BrowserTools/TLKeywordsPanelController.h"
#include "Tessellaray/Source/Commands/TLExternalViewerMenuDelegate.h"
#include "Tessellaray/Source/Commands/TLKeyboardShortcutsPanelController.h"
#include "Tessellaray/Source/Commands/TLPreferencesWindowController.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLDestinationFoldersMenuDelegate.h"
#include "Tessellaray/Source/Core/TLFindPanelController.h"
#include "Tessellaray/Source/Core/TLServiceHandler.h"
#include "Tessellaray/Source/Image/TLImageAdjustmentPanelController.h"
#include "Tessellaray/Source/Image/TLImageDocument.h"
#include "Tessellaray/Source/Image/TLImageSaveAccessoryView.h"
#include "Tessellaray/Source/Image/TLPageMenuDelegate.h"
#include "Tessellaray/Source/Metadata/TLFolderPopover.h"
#include "Tessellaray/Source/Metadata/TLInfoPopover.h"
#include "Tessellaray/Source/Movie/TLChapterMenuDelegate.h"
#include "Tessellaray/Source/Movie/TLMovieDocument.h"
#include "Tessellaray/Source/Movie/TLTemporaryMovieFolder.h"
#include "Tessellaray/Source/Movie/TLTrackMenuDelegate.h"
#include "Tessellaray/Source/RecentItems/TLRecentItemsController.h"
#include "Tessellaray/Source/Slideshow/TLLightbox.h"
#include "Tessellaray/Source/Slideshow/TLSlideshow.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTimer>

using platform::SingleInstance;

int main(int argc, char **argv)
{
    // Window placement needs X11; on a Wayland session the program runs through XWayland
    // unless the user chose a platform.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    TLApplication app(argc, argv);
    registerImageDocumentClass();
    registerMovieDocumentClass();
    registerBrowserDocumentClass();
    // Folders opened or browsed go to the browse-folders panel, files to new browsers.
    TLBrowserToolsCollaborators browserTools;
    TLCollaborators::setShared(&browserTools);
    const auto uninstallBrowserTools = qScopeGuard([] { TLCollaborators::setShared(nullptr); });
    registerImageAdjustmentPanel();
    registerKeywordsPanel();
    registerFindPanel();
    registerKeyboardShortcutsPanel();
    registerPreferencesPanel();
    TLFolderPopover::registerWithCollaborators();
    TLInfoPopover::registerWithCollaborators();
    TLSlideshow::registerWithCollaborators();
    TLLightbox::registerWithCollaborators();
    TLPageMenuDelegate::installInMainMenu();
    TLTrackMenuDelegate::installInMainMenu();
    TLChapterMenuDelegate::installInMainMenu();
    TLExternalViewerMenuDelegate::installInMainMenu();
    TLDestinationFoldersMenuDelegate::installInMainMenu();

    // Qt has taken its own options out. What is left: the desktop entry's actions and the
    // files, made absolute here because the running instance works in another folder.
    QCommandLineParser parser;
    const QCommandLineOption browse(QStringLiteral("browse"),
                                    QStringLiteral("Browse the files and folders."));
    const QCommandLineOption slideshow(QStringLiteral("slideshow"),
                                       QStringLiteral("Show the files and folders in a slideshow."));
    parser.addOptions({browse, slideshow});
    parser.addHelpOption();
    parser.addPositionalArgument(QStringLiteral("files"), QStringLiteral("Files and folders to open."),
                                 QStringLiteral("[files...]"));
    parser.process(app);
    if (parser.isSet(browse) && parser.isSet(slideshow))
        parser.showHelp(1);
    const QString action = parser.isSet(browse)      ? SingleInstance::browseAction
                           : parser.isSet(slideshow) ? SingleInstance::slideshowAction
                                                     : SingleInstance::openAction;
    QStringList paths;
    for (const QString &argument : parser.positionalArguments())
        paths.append(QFileInfo(argument).absoluteFilePath());

    SingleInstance instance;
    if (instance.handOver(paths, action))
        return 0;
    instance.listen();
    // Copies of movies that a killed or crashed run left in the temporary folder.
    TLTemporaryMovieFolder::removeLeftovers();
    // The recent items open, and ask for their password, while the program starts.
    TLRecentItemsController::registerWithCollaborators();
    TLRecentItemsController::sharedInstance()->setUpItemList();
    TLRecentItemsController::sharedInstance()->installInMainMenu();

    // Files to open replace the document windows of the last run; a browse or slideshow
    // request restores no window at all.
    app.setLaunchedWithPaths(!paths.isEmpty());
    app.setLaunchedAsService(!paths.isEmpty() && action != SingleInstance::openAction);
    app.setOpener([&app](const QStringList &opened) { app.applicationOpenFiles(opened); });
    TLServiceHandler services;
    QObject::connect(&instance, &SingleInstance::pathsReceived, &app,
                     [&services](const QStringList &received, const QString &receivedAction) {
                         services.performService(receivedAction, received);
                     });
    if (!paths.isEmpty())
        QTimer::singleShot(0, &app, [&services, action, paths] { services.performService(action, paths); });
    return app.run();
}
