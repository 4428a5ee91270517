#include "Animations/animationalgorithms.h"
#include "Animations/animationsettingswindow.h"
#include "Animations/animationsettingswindows.h"
#include "Patch/standalonepatcheditor.h"
#include "pelkcore.h"
#include "safefile.h"

#include <QApplication>
#include <QMainWindow>
#include <QStringList>

#include <memory>

int main(int argc, char* argv[])
{
    // A save past the file-size limit fails and is reported instead of ending the program.
    safefile::ignoreFileSizeSignal();
    QApplication app(argc, argv);

    // Until the main window exists, the patch editor can be tried on its own.
    if (app.arguments().contains(QStringLiteral("--patch-editor"))) {
        StandalonePatchEditor editor;
        editor.start();
        return app.exec();
    }

    // A settings window on its own: --animation-settings followed by the kind's
    // clip key (SmoothLine, Ray, SinCosGraph, Wave, AudioSpectrum, ...).
    const QStringList arguments = app.arguments();
    const qsizetype settingsAt = arguments.indexOf(QStringLiteral("--animation-settings"));
    if (settingsAt >= 0) {
        const int kind = AnimationAlgorithms::kindFromKey(arguments.value(settingsAt + 1));
        PelkCore core;
        std::unique_ptr<AnimationSettingsWindow> settings(
            createAnimationSettingsWindow(pelk::VideoAnimationType(kind), &core));
        if (!settings) {
            qWarning("No settings window for \"%s\"", qPrintable(arguments.value(settingsAt + 1)));
            return 2;
        }
        settings->updateValues();
        settings->show();
        return app.exec();
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Talumox VUM"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
