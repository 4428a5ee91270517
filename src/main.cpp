#include "3DAnimation/window3dscreen.h"
#include "AnimationDataSave/openwindow.h"
#include "engine/drawing/animationalgorithms.h"
#include "HelpMenu/usermanuelwindow.h"
#include "Animations/animationsettingswindow.h"
#include "Animations/settingswindowfactory.h"
#include "Animations/standaloneanimationeditor.h"
#include "Patch/standalonepatcheditor.h"
#include "Platform/console.h"
#include "Platform/platformservices.h"
#include "Prompts/tooltipstyle.h"
#include "VideoPlayer/standaloneplaybackpanels.h"
#include "engine/model/pelkcore.h"
#include "engine/files/safefile.h"

#include <QApplication>
#include <QStringList>

#include <memory>

int main(int argc, char* argv[])
{
    // A save past the file-size limit fails and is reported instead of ending the program.
    safefile::ignoreFileSizeSignal();
    const PlatformServices services = PlatformServices::system();
    services.console->detach();
    QApplication app(argc, argv);
    TooltipStyle::install();

    // Until the main window exists, the patch editor can be tried on its own.
    if (app.arguments().contains(QStringLiteral("--patch-editor"))) {
        StandalonePatchEditor editor;
        QObject::connect(&editor, &StandalonePatchEditor::finished, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        editor.start();
        return app.exec();
    }
    // The animation editor, likewise, previewing on a small grid patch.
    if (app.arguments().contains(QStringLiteral("--animation-editor"))) {
        StandaloneAnimationEditor editor;
        QObject::connect(&editor, &StandaloneAnimationEditor::finished, &app, &QCoreApplication::quit,
                         Qt::QueuedConnection);
        editor.start();
        return app.exec();
    }
    // The media drop area, the block panels and the camera window, likewise.
    if (app.arguments().contains(QStringLiteral("--playback-panels"))) {
        StandalonePlaybackPanels panels;
        panels.show();
        return app.exec();
    }

    // The tutorial window and the 3-D window can be tried on their own too.
    if (app.arguments().contains(QStringLiteral("--user-manual"))) {
        UserManuelWindow manual;
        manual.showWindow();
        return app.exec();
    }
    if (app.arguments().contains(QStringLiteral("--3d-view"))) {
        PelkCore pelkcore;
        Window3DScreen view(&pelkcore);
        view.show();
        return app.exec();
    }

    // Until the animation editor exists, a settings window can be tried on its
    // own: --animation-settings <kind>, the kind's key (NightSky, BallImage) or number.
    const int settingsArg = app.arguments().indexOf(QStringLiteral("--animation-settings"));
    if (settingsArg > 0) {
        const QString name = app.arguments().value(settingsArg + 1);
        bool number = false;
        int kind = name.toInt(&number);
        if (!number)
            kind = AnimationAlgorithms::kindFromKey(name);
        PelkCore pelkcore;
        std::unique_ptr<AnimationSettingsWindow> settings(
            kind < 0 ? nullptr : SettingsWindowFactory::create(pelk::VideoAnimationType(kind), &pelkcore));
        if (!settings) {
            qWarning("no settings window for that animation kind");
            return 2;
        }
        settings->updateValues();
        settings->show();
        return app.exec();
    }

    QApplication::setStyle(QStringLiteral("windows"));
    OpenWindow start(services);
    start.show();
    return app.exec();
}
