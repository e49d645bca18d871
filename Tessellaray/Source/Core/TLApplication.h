#pragma once

#include <QApplication>
#include <QVariantMap>

// The application object. It starts the program in a fixed order: class initialisation
// (factory defaults), construction, then the launch steps (the preference migration first).
class TLApplication : public QApplication
{
    Q_OBJECT

public:
    TLApplication(int &argc, char **argv);

    // Class initialisation: loads the factory defaults, registers them and completes the
    // user's dictionary-valued preferences from them. Runs before anything reads a preference.
    static void initializeClass();

    // The factory defaults as registered at class initialisation.
    static QVariantMap factoryDefaults();

    // The "Defaults" resource, with the thumbnail size raised on high-resolution screens.
    static QVariantMap loadFactoryDefaults();

    // Migrates the preferences of older builds; runs once per launch.
    void checkBuild();
    // The migration from the build of the last launch to the given build.
    static void migratePreferencesToBuild(int build);
};
