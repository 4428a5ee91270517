/*
 * Runs the animation editor without the main window. It first fills a fresh model with a
 * rectangular LED grid patched as one Art-Net device and a matching preview picture. It then
 * creates the output from that model and the editor from the output's preview sampling. A stored
 * clip is appended to the model's two clip lists under a show pause. Both storing and closing the
 * editor emit finished, and the destructor tears down editor then output explicitly.
 */
#include "Animations/standaloneanimationeditor.h"

#include "Animations/mainanimationwindow.h"
#include "engine/drawing/previewsampling.h"
#include "engine/output/ledoutput.h"
#include "engine/model/pelkcore.h"

#include <QEvent>
#include <QPainter>
#include <QPixmap>

namespace {

constexpr int kSpacing = 10;
// 170 RGB LEDs fill 510 of a universe's 512 channels.
constexpr int kLedsPerUniverse = 170;

// Cells go row by row; a new universe begins every 170 LEDs. The default 48 × 27 grid has 1296
// LEDs: seven full universes (1190) and 106 in an eighth.
void buildGridPatch(PelkCore& pelkcore, int columns, int rows)
{
    PelkCore::Device device;
    device.deviceType = pelk::ArtNet;
    QVector<QPoint> cells;
    PelkCore::Universe universe;
    PelkCore::Fixture fixture;
    auto closeUniverse = [&] {
        // Skips when nothing is pending, so the final call adds no empty universe when the LED
        // count is a multiple of 170, or when the grid is empty.
        if (fixture.LedPosInU.isEmpty())
            return;
        // Numbers come from the count of universes pushed so far: the 17th universe (16 already
        // pushed) becomes Universe 0, Subnet 1.
        universe.subItemVariables.Universe = quint8(device.universe.size() % 16);
        universe.subItemVariables.Subnet = quint8(device.universe.size() / 16);
        // Channel total is LED count times the fixture's channel size, which is left at the
        // Fixture default here.
        universe.TotalChannel_Size = qint64(fixture.LedPosInU.size()) * fixture.ch_Size;
        // The one universe and fixture objects are reused: the fixture list is replaced and the
        // LED list cleared on each close, so no positions carry into the next universe.
        universe.fixtures = {fixture};
        device.universe.push_back(universe);
        fixture.LedPosInU.clear();
    };
    for (int y = 0; y < rows; ++y) {
        for (int x = 0; x < columns; ++x) {
            fixture.LedPosInU.push_back(QPoint(x, y));
            cells.push_back(QPoint(x, y));
            if (fixture.LedPosInU.size() == kLedsPerUniverse)
                closeUniverse();
        }
    }
    closeUniverse();
    device.deviceSize = device.universe.size();
    pelkcore.devices = {device};
    pelkcore.currDeviceType = pelk::ArtNet;

    // Ten pixels per cell, with each LED a radius-3 dot centred in its cell: cell (2, 1) sits at
    // (25, 15).
    QPixmap picture(columns * kSpacing, rows * kSpacing);
    picture.fill(QColor(20, 20, 20));
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(90, 90, 90));
    for (const QPoint& c : std::as_const(cells))
        painter.drawEllipse(QPoint(c.x() * kSpacing + kSpacing / 2, c.y() * kSpacing + kSpacing / 2), 3, 3);
    painter.end();

    pelkcore.patchInfo.def_pikselsPos = cells;
    pelkcore.patchInfo.def_PointSpacing = kSpacing;
    pelkcore.patchInfo.def_Size = picture.size();
    pelkcore.patchInfo.defn_Pixmap = picture;
    // Published only after every patchInfo field is set.
    pelkcore.publishPatch();
}

} // namespace

StandaloneAnimationEditor::StandaloneAnimationEditor(int columns, int rows)
    : m_pelkcore(std::make_unique<PelkCore>())
{
    buildGridPatch(*m_pelkcore, columns, rows);
    // Built after the patch is published; the editor takes its sampling function, which is why the
    // destructor drops the editor before the output.
    m_output = std::make_unique<LedOutput>(*m_pelkcore);
    m_editor = std::make_unique<MainAnimationWindow>(m_pelkcore.get(), previewSamplingFunction(*m_output));
    // Lets eventFilter see the editor's Close event.
    m_editor->installEventFilter(this);
    connect(m_editor.get(), &MainAnimationWindow::createVideoIcon, this, &StandaloneAnimationEditor::storeClip);
}

StandaloneAnimationEditor::~StandaloneAnimationEditor()
{
    // The previews sample through the output: the editor (which joins them) goes first.
    m_editor.reset();
    m_output.reset();
}

void StandaloneAnimationEditor::start()
{
    // Set before SetLabel and show, so the editor opens as a new clip.
    m_editor->isNewAnimation = true;
    m_editor->SetLabel();
    m_editor->show();
}

void StandaloneAnimationEditor::storeClip()
{
    const MainAnimationWindow::AnimationClip& clip = m_editor->clip();
    {
        // Both lists are appended inside one pause scope, which keeps them index-aligned and ends
        // the pause when the block closes.
        ShowListGate::PauseScope pause(m_pelkcore->showGate);
        m_pelkcore->animations.append(clip.settings);
        m_pelkcore->animations_D.append(clip.state);
        m_pelkcore->refreshShow();
    }
    // The new clip's index is the last position in animations.
    qInfo("clip %d stored: kind %d", int(m_pelkcore->animations.size() - 1), int(clip.kind));
    emit finished();
}

bool StandaloneAnimationEditor::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_editor.get() && event->type() == QEvent::Close)
        emit finished();
    // Never consumes the event; the Close still reaches the editor.
    return QObject::eventFilter(watched, event);
}
