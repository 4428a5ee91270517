#include "AnimationDataSave/recentprojectspanel.h"

#include "AnimationDataSave/projetitemwindow.h"
#include "Prompts/userprompter.h"

#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>

RecentProjectsPanel::RecentProjectsPanel(QScrollArea* area, RecentProjects file, QObject* parent)
    : QObject(parent), m_area(area), m_file(std::move(file))
{
    if (!m_area->widget())
        m_area->setWidget(new QWidget);
    connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &RecentProjectsPanel::updateScrollProjectsBarValue);
}

void RecentProjectsPanel::SearchProjects()
{
    qDeleteAll(m_items);
    m_items.clear();
    QString warning;
    m_projects = m_file.readOrdered(&warning);
    if (!warning.isEmpty())
        qWarning().noquote() << warning;
    m_scrollValue = m_area->verticalScrollBar()->value();
    for (int i = m_projects.size() - 1; i >= 0; --i) {
        const QJsonObject entry = m_projects.at(i).toObject();
        // A plain child of the list area from the start (see ProjetItemWindow).
        auto* row = new ProjetItemWindow(m_area);
        row->move(1, int(m_items.size()) * kRowPitch + 1 - m_scrollValue);
        row->setProjectInfo(entry.value(QLatin1String("fileName")).toString(),
                            entry.value(QLatin1String("location")).toString(),
                            entry.value(QLatin1String("lastBuildTime")).toString());
        connect(row, &ProjetItemWindow::openSelectedProject, this, &RecentProjectsPanel::onOpenSelectedProject);
        connect(row, &ProjetItemWindow::deleteProjectItem, this, &RecentProjectsPanel::onDeleteProjectItem);
        row->show();
        m_items.append(row);
    }
    if (!m_items.isEmpty())
        m_area->widget()->setFixedHeight(int(m_items.size()) * kRowPitch + 2);
}

void RecentProjectsPanel::updateScrollProjectsBarValue(int value)
{
    for (ProjetItemWindow* row : std::as_const(m_items))
        row->move(row->x(), row->y() + m_scrollValue - value);
    m_scrollValue = value;
}

RecentProjectsPanel::Chosen RecentProjectsPanel::fromProjectFile(const QString& kprojPath)
{
    const QFileInfo info(kprojPath);
    return {info.absolutePath(), info.fileName().remove(QLatin1String(".kproj"))};
}

void RecentProjectsPanel::onOpenSelectedProject(QString fileName, QString directory)
{
    if (!QFileInfo(directory).isDir()) {
        UserPrompter::current().showMessage(
            QStringLiteral("Project not found! The path might have been changed, deleted, or corrupted."));
        return;
    }
    const QString name = fileName.remove(QLatin1String(".kproj"));
    emit openProject(directory, name, directory + QLatin1Char('/') + name + QLatin1String(".kproj"));
}

void RecentProjectsPanel::onDeleteProjectItem(ProjetItemWindow* w)
{
    const int k = int(m_items.indexOf(w));
    if (k < 0)
        return;
    const int index = int(m_projects.size()) - 1 - k;
    QString error;
    // The file may have changed since the rows were built: the entry itself is
    // removed, not the one at its old place.
    if (!m_file.remove(m_projects.at(index).toObject(), &error)) {
        UserPrompter::current().showMessage(QStringLiteral("The project could not be removed from the list: %1").arg(error));
        return;
    }
    m_projects.removeAt(index);
    m_items.removeAt(k);
    w->deleteLater();
    w->hide();
    for (int i = k; i < m_items.size(); ++i)
        m_items[i]->move(m_items[i]->x(), m_items[i]->y() - kRowPitch);
}
