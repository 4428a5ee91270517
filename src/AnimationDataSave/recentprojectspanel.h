#pragma once
// The start screen's recent-projects list: rows (ProjetItemWindow) newest first in
// the start window's list area, scrolled by moving the rows, opened with a click
// and removed from recent.json with their "X". The start window owns the list
// area and hands it over; opening itself is the main window's (openProject).

#include "engine/files/recentprojects.h"

#include <QJsonArray>
#include <QObject>
#include <QVector>

class ProjetItemWindow;
class QScrollArea;

class RecentProjectsPanel : public QObject {
    Q_OBJECT

public:
    static constexpr int kRowPitch = 62;

    RecentProjectsPanel(QScrollArea* area, RecentProjects file, QObject* parent = nullptr);

    // (Re)builds the rows from the file: newest at the top.
    void SearchProjects();

    // All entries, oldest first (row k shows entry count - 1 - k).
    const QJsonArray& projects() const { return m_projects; }
    const QVector<ProjetItemWindow*>& projectItems() const { return m_items; }

    // The folder and base name of a project file chosen in the Open dialog.
    struct Chosen {
        QString projDir;
        QString projName;
    };
    static Chosen fromProjectFile(const QString& kprojPath);

public slots:
    void updateScrollProjectsBarValue(int value);
    void onOpenSelectedProject(QString fileName, QString directory);
    void onDeleteProjectItem(ProjetItemWindow* w);

signals:
    // The project to open: its folder, its base name and its project file.
    void openProject(QString projDir, QString projName, QString kprojPath);

private:
    QScrollArea* m_area;
    RecentProjects m_file;
    QJsonArray m_projects;
    QVector<ProjetItemWindow*> m_items;
    int m_scrollValue = 0;
};
