#pragma once
// The start window: logo, product name and version, the New / Open / Recent buttons,
// the new-project panel, the recent list and the Settings menu. It holds the main
// window, shows it once a project is created or opened and hides itself for the rest
// of the run. Closing a project restarts the program through it.

#include "mainwindow.h"

#include <QList>
#include <QMainWindow>

class ProgramRestart;
class QLineEdit;
class RecentProjectsPanel;
class updateUpdaterThread;
class UpdateRunner;

namespace Ui {
class OpenWindow;
}

class OpenWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit OpenWindow(const PlatformServices& services, QWidget* parent = nullptr);
    ~OpenWindow() override;

    MainWindow mw;
    updateUpdaterThread* updateupdaterTh = nullptr;
    Ui::OpenWindow* ui = nullptr;

    // Field looks of the new-project panel.
    static QString normalFieldStyle()
    {
        return QStringLiteral("background-color: rgb(59, 76, 93); color: rgb(255, 255, 255);");
    }
    static QString errorFieldStyle()
    {
        return QStringLiteral("background-color: rgb(59, 76, 93); color: rgba(255, 0, 0, 150);");
    }
    // Height the new-project panel takes when shown.
    static constexpr int PanelHeight = 60;

    void ShowNewProjectMenu();
    void HideNewProjectMenu();
    // Sets the Settings menu texts; on the first show also runs the auto start.
    void initializeMenuState();

    ProgramRestart& restart() const { return *m_restart; }
    // The recent list (rows, entries, scrolling, removal).
    RecentProjectsPanel& recentProjects() const { return *m_recent; }
    // Window width while the recent list is shown.
    static constexpr int RecentWidth = 756;

    // Shows the recent list and builds its rows, once.
    void ShowRecentedProjects();

    // The auto-start setting and the pending new project of the per-user settings file.
    static bool isAutoStartEnabled();
    static bool isNewProject();

public slots:
    // Restarts the program: the main window closes without asking again (Close and
    // New Project settled unsaved changes first), and a copy starts once this one
    // has ended.
    void onCloseProject();

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void on_pushButton_clicked();
    void on_pushButton_2_clicked();
    void on_pushButton_3_clicked();
    void on_toolButton_clicked();
    void on_txt_ProjectName_textEdited(const QString& text);
    void on_txt_Directory_textEdited(const QString& text);
    void on_btn_Create_clicked();
    void on_actionEnable_Auto_Start_triggered();
    void on_actionDisable_Auto_Start_triggered();

private:
    QList<QWidget*> panelWidgets() const;
    QList<QWidget*> lowerWidgets() const;
    void movePanel(bool show);
    void showError(QLineEdit* field, const QString& text);
    // The log-on auto start, on the first show only.
    void runAutoStart();
    // Without the auto start: settles the autosave folder and reports a failure.
    void checkAutoSave();
    // Hands the project to the main window and switches to it.
    void enterMainWindow();
    // Opens a project file in the main window with its folder and name; a refused
    // file leaves both as they were.
    bool loadProject(const QString& projDir, const QString& projName, const QString& kprojPath);
    // Switches to the main window only when the project opened.
    void openProject(const QString& projDir, const QString& projName, const QString& kprojPath);

    PlatformServices m_services;
    ProgramRestart* m_restart = nullptr;
    RecentProjectsPanel* m_recent = nullptr;
    UpdateRunner* m_updateRunner = nullptr;
    // Yes to the update question: the connectivity and write tests, then the updater under the veil.
    void runUpdater();
    bool m_menuStateApplied = false;
};
