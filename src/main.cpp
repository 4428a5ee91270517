#include "Patch/standalonepatcheditor.h"
#include "VideoPlayer/standaloneplaybackpanels.h"
#include "safefile.h"

#include <QApplication>
#include <QMainWindow>
#include <QStringList>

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
    // The media drop area, the block panels and the camera window, likewise.
    if (app.arguments().contains(QStringLiteral("--playback-panels"))) {
        StandalonePlaybackPanels panels;
        panels.show();
        return app.exec();
    }

    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Talumox VUM"));
    window.resize(1280, 800);
    window.show();
    return app.exec();
}
