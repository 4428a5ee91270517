#pragma once
// The start screen's recent-projects list: rows (ProjetItemWindow) newest first in
// the start window's list area, opened with a click and removed from recent.json with
// their "X". Only the rows in view exist: a row that scrolls out of view is given the
// entry that scrolls in, so a list of any length costs a handful of row widgets. The
// wheel scrolls the list over the rows as over the gaps between them. The
// start window owns the list area and hands it over; opening itself is the main
// window's (openProject).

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

    // (Re)builds the list from the file: newest at the top.
    void SearchProjects();

    // All entries, oldest first (the k-th from the top is entry count - 1 - k).
    const QJsonArray& projects() const { return m_projects; }
    // The rows that exist, top to bottom: those in view.
    const QVector<ProjetItemWindow*>& projectItems() const { return m_items; }
    // The row that shows the k-th entry from the top, or null while it is out of view.
    ProjetItemWindow* rowFor(int k) const;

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

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Gives each entry in view a row at (1, k × pitch + 1 − scroll value): rows keep
    // their entry while it stays in view, the others are given the entries that came
    // into view, spare rows are deleted and missing ones made.
    void placeRows();
    void showEntry(ProjetItemWindow* row, int k);
    int entryIndex(int k) const { return int(m_projects.size()) - 1 - k; }

    QScrollArea* m_area;
    RecentProjects m_file;
    QJsonArray m_projects;
    QVector<ProjetItemWindow*> m_items;
    // The entry (counted from the top) each row of m_items shows.
    QVector<int> m_itemEntries;
    int m_scrollValue = 0;
    // The entry (an index into m_projects) whose row was clicked, -1 for none: its row
    // keeps the clicked look wherever it scrolls.
    int m_clicked = -1;
};
