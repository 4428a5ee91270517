#include "AnimationDataSave/recentprojectspanel.h"

#include "AnimationDataSave/projetitemwindow.h"
#include "Prompts/userprompter.h"

#include <QApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>

RecentProjectsPanel::RecentProjectsPanel(QScrollArea* area, RecentProjects file, QObject* parent)
    : QObject(parent), m_area(area), m_file(std::move(file))
{
    if (!m_area->widget())
        m_area->setWidget(new QWidget);
    connect(m_area->verticalScrollBar(), &QScrollBar::valueChanged, this,
            &RecentProjectsPanel::updateScrollProjectsBarValue);
    // A taller area (the new-project panel hidden) shows more rows.
    m_area->installEventFilter(this);
}

void RecentProjectsPanel::SearchProjects()
{
    qDeleteAll(m_items);
    m_items.clear();
    m_itemEntries.clear();
    m_clicked = -1;
    QString warning;
    m_projects = m_file.readOrdered(&warning);
    if (!warning.isEmpty())
        qWarning().noquote() << warning;
    m_scrollValue = m_area->verticalScrollBar()->value();
    // The content widget only gives the scroll bar its range.
    if (!m_projects.isEmpty())
        m_area->widget()->setFixedHeight(int(m_projects.size()) * kRowPitch + 2);
    placeRows();
}

ProjetItemWindow* RecentProjectsPanel::rowFor(int k) const
{
    const int i = int(m_itemEntries.indexOf(k));
    return i < 0 ? nullptr : m_items.at(i);
}

void RecentProjectsPanel::showEntry(ProjetItemWindow* row, int k)
{
    const QJsonObject entry = m_projects.at(entryIndex(k)).toObject();
    // A row that had the keyboard focus leaves it with the list, not with another entry.
    if (row->isAncestorOf(QApplication::focusWidget()))
        m_area->setFocus();
    row->setProjectInfo(entry.value(QLatin1String("fileName")).toString(),
                        entry.value(QLatin1String("location")).toString(),
                        entry.value(QLatin1String("lastBuildTime")).toString());
    row->setClicked(entryIndex(k) == m_clicked);
}

void RecentProjectsPanel::placeRows()
{
    const int count = int(m_projects.size());
    // Row k spans k × pitch + 1 − scroll value and the 61 pixels below it.
    const int first = std::max(0, m_scrollValue / kRowPitch);
    const int last = std::min(count - 1, (m_area->height() - 2 + m_scrollValue) / kRowPitch);
    const int shown = std::max(0, last - first + 1);

    QVector<ProjetItemWindow*> rows(shown, nullptr);
    QVector<ProjetItemWindow*> spare;
    for (int i = 0; i < m_items.size(); ++i) {
        const int k = m_itemEntries.at(i);
        if (k >= first && k <= last && !rows.at(k - first))
            rows[k - first] = m_items.at(i);
        else
            spare.append(m_items.at(i));
    }
    QVector<int> entries(shown);
    for (int j = 0; j < shown; ++j) {
        entries[j] = first + j;
        ProjetItemWindow* row = rows.at(j);
        if (!row) {
            if (spare.isEmpty()) {
                // A plain child of the list area from the start (see ProjetItemWindow).
                row = new ProjetItemWindow(m_area);
                connect(row, &ProjetItemWindow::openSelectedProject, this,
                        &RecentProjectsPanel::onOpenSelectedProject);
                connect(row, &ProjetItemWindow::deleteProjectItem, this, &RecentProjectsPanel::onDeleteProjectItem);
            } else {
                row = spare.takeLast();
            }
            rows[j] = row;
            showEntry(row, first + j);
        }
        row->move(1, (first + j) * kRowPitch + 1 - m_scrollValue);
        row->show();
    }
    for (ProjetItemWindow* row : std::as_const(spare)) {
        // It may be the row whose "X" is being handled.
        row->hide();
        row->deleteLater();
    }
    m_items = rows;
    m_itemEntries = entries;
}

void RecentProjectsPanel::updateScrollProjectsBarValue(int value)
{
    m_scrollValue = value;
    placeRows();
}

bool RecentProjectsPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_area && event->type() == QEvent::Resize)
        placeRows();
    // The rows lie on the area, not on its viewport, so a wheel over a row reaches the
    // area itself, which leaves wheels to the viewport: the list scrolls as over the
    // viewport. The copy sent is not passed up to the area again when the bar is at its end.
    if (watched == m_area && event->type() == QEvent::Wheel) {
        const auto* wheel = static_cast<QWheelEvent*>(event);
        QWheelEvent copy(wheel->position(), wheel->globalPosition(), wheel->pixelDelta(), wheel->angleDelta(),
                         wheel->buttons(), wheel->modifiers(), wheel->phase(), wheel->inverted(), wheel->source(),
                         wheel->pointingDevice());
        QCoreApplication::sendEvent(m_area->verticalScrollBar(), &copy);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

RecentProjectsPanel::Chosen RecentProjectsPanel::fromProjectFile(const QString& kprojPath)
{
    const QFileInfo info(kprojPath);
    return {info.absolutePath(), info.fileName().remove(QLatin1String(".kproj"))};
}

void RecentProjectsPanel::onOpenSelectedProject(QString fileName, QString directory)
{
    // The clicked row takes the window's background; the look stays with its entry.
    const int i = int(m_items.indexOf(qobject_cast<ProjetItemWindow*>(sender())));
    if (i >= 0)
        m_clicked = entryIndex(m_itemEntries.at(i));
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
    const int i = int(m_items.indexOf(w));
    if (i < 0)
        return;
    const int k = m_itemEntries.at(i);
    const int index = entryIndex(k);
    QString error;
    // The file may have changed since the list was read: the entry itself is
    // removed, not the one at its old place.
    if (!m_file.remove(m_projects.at(index).toObject(), &error)) {
        UserPrompter::current().showMessage(QStringLiteral("The project could not be removed from the list: %1").arg(error));
        return;
    }
    m_projects.removeAt(index);
    if (m_clicked == index)
        m_clicked = -1;
    else if (m_clicked > index)
        --m_clicked;
    // The rows below keep their entries and move up by one pitch; w is free for the
    // entry that comes into view at the bottom.
    m_itemEntries[i] = -1;
    for (int& shown : m_itemEntries)
        if (shown > k)
            --shown;
    m_area->widget()->setFixedHeight(int(m_projects.size()) * kRowPitch + 2);
    placeRows();
}
