#include "Platform/Application/SingleInstance.h"
#include "Tessellaray/Source/Core/TLApplication.h"
#include "Tessellaray/Source/Core/TLServiceHandler.h"
#include "Tessellaray/Source/Launch/TLProgramStart.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QTimer>

using platform::SingleInstance;

int main(int argc, char **argv)
{
    // Window placement needs X11; on a Wayland session the program runs through XWayland
    // unless the user chose a platform.
    if (qEnvironmentVariableIsSet("WAYLAND_DISPLAY") && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "xcb");

    TLApplication app(argc, argv);
    TLProgramStart start;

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
    switch (instance.launch(paths, action)) {
    case SingleInstance::Launch::Run:
        break;
    case SingleInstance::Launch::HandedOver:
        return 0;
    case SingleInstance::Launch::NotAnswered:
        // A second instance would write the same preferences, catalogs and window states.
        qCritical("Tessellaray is already running but does not answer; the files were not opened.");
        return 1;
    }
    start.prepareToRun();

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
