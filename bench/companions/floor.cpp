// The floor of the companions benchmark: a Qt program that starts as the catalog tools start
// and quits at once. `bench-companions-floor gui` makes the thumbnailer's application object
// (offscreen, as a file manager runs it), `bench-companions-floor core` the extractor's.

#include <QCoreApplication>
#include <QGuiApplication>

#include <cstring>

int main(int argc, char **argv)
{
    if (argc > 1 && std::strcmp(argv[1], "gui") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        QGuiApplication application(argc, argv);
        return 0;
    }
    QCoreApplication application(argc, argv);
    return 0;
}
