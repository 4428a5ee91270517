#include "MainWindow/clipstore.h"

#include "engine/drawing/animationalgorithms.h"
#include "engine/drawing/animationpause.h"
#include "VideoPlayer/medialibraryedits.h"
#include "VideoPlayer/videoiconclass.h"
#include "VideoPlayer/videoplayerwindow.h"
#include "engine/model/pelkcore.h"

#include <QPixmap>
#include <QRandomGenerator>
#include <opencv2/imgproc.hpp>

#include <vector>

ClipStore::ClipStore(PelkCore* pelkcore, VideoPlayerWindow* stage, AnimationEditorLink editor)
    : m_pelkcore(pelkcore), m_stage(stage), m_editor(std::move(editor))
{
}

QString ClipStore::kindKey(int kind)
{
    if (kind == int(pelk::None))
        return QString();
    const AnimationAlgorithms::KindInfo* info = AnimationAlgorithms::kindInfo(pelk::VideoAnimationType(kind));
    return info ? QString::fromLatin1(info->key) : QString();
}

QString ClipStore::clipPath(int kind, int index)
{
    return QStringLiteral("%1:%2TalumoxAnim").arg(kindKey(kind)).arg(index);
}

QImage ClipStore::preview(PelkCore* pelkcore, int kind, const pelk::AnimationSettings& settings,
                          pelk::AnimationDynamicParams state)
{
    // Drawn on the GUI thread: a drawing's speed pause (the smooth line waits in every
    // step) is skipped here, it would only hold up the window.
    const AnimationPause::Scope noPause([](int) {});
    cv::Mat frame(PreviewSize, PreviewSize, CV_8UC3, cv::Scalar(0, 0, 0));
    if (kind == int(pelk::InteractiveSpectrum) || kind == int(pelk::AudioSpectrum)) {
        std::vector<float> heights(256);
        for (float& h : heights)
            h = float(QRandomGenerator::global()->bounded(490));
        // No model: the bars are drawn only, never handed to a panel or the LEDs.
        AnimationAlgorithms::drawBars(nullptr, settings, nullptr, &frame, heights, {});
    } else if (kind != int(pelk::Camera) && AnimationAlgorithms::kindInfo(pelk::VideoAnimationType(kind))) {
        AnimationAlgorithms::drawKind(pelkcore, pelk::VideoAnimationType(kind), settings, &frame, &state);
    }
    if (frame.empty() || frame.type() != CV_8UC3)
        frame = cv::Mat(PreviewSize, PreviewSize, CV_8UC3, cv::Scalar(0, 0, 0));
    cv::Mat rgb;
    cv::cvtColor(frame, rgb, cv::COLOR_BGR2RGB);
    return QImage(rgb.data, rgb.cols, rgb.rows, int(rgb.step), QImage::Format_RGB888).copy();
}

namespace {
void appendClipTile(PelkCore* pelkcore, const QString& title, const QString& path, const QPixmap& picture, int index,
                    int listIndex, int animType)
{
    pelkcore->ADD_VIDEOFILE(title, path, QIcon(picture), MediaLibraryEdits::ClipSeconds, index, listIndex, animType);
    pelkcore->videoFiles.last().fileClass->isAnimation = true;
}
} // namespace

void ClipStore::addClipTile(PelkCore* pelkcore, const QString& title, const QString& path, int kind,
                            const pelk::AnimationSettings& settings, int index, int listIndex, int animType)
{
    // The preview is drawn when the tile is first painted: a project of many clips
    // opens without drawing the ones out of sight.
    appendClipTile(pelkcore, title, path, QPixmap(), index, listIndex, animType);
    pelkcore->videoFiles.last().fileClass->setPendingIcon([pelkcore, kind, settings] {
        return QIcon(QPixmap::fromImage(preview(pelkcore, kind, settings, pelk::AnimationDynamicParams())));
    });
}

int ClipStore::onCreateVideoIcon()
{
    const int kind = int(m_pelkcore->animationType.load());
    // A clip no drawing and no tile can show is not stored.
    if (kindKey(kind).isEmpty())
        return -1;
    const AnimationEditorLink::State editor = m_editor.current();
    if (editor.isNewAnimation && !MediaLibraryEdits::roomForItem(*m_pelkcore))
        return -1;

    // The settings as a copy that owns its colour lists; the running state as the
    // running preview left it between two of its steps.
    const pelk::AnimationSettings settings = m_pelkcore->animationSettingsCopy();
    pelk::AnimationDynamicParams state;
    {
        std::lock_guard<std::mutex> lock(m_pelkcore->dynamicParamsMutex);
        state = m_pelkcore->animationDynamicParams;
    }

    // The clip's own picture comes from the editor: the show stops, as a press on the
    // patch panel stops it, and stays stopped.
    if (m_pelkcore->videoPlay.PlayPause.load()) {
        if (m_stage)
            m_stage->Pause_Video();
        else
            m_pelkcore->videoPlay.PlayPause = false;
    }

    int index = -1;
    {
        ShowListGate::PauseScope pause(m_pelkcore->showGate);
        if (editor.isNewAnimation) {
            m_pelkcore->animations.append(settings);
            m_pelkcore->animations_D.append(state);
            index = m_pelkcore->animations.size() - 1;
        } else if (editor.animationVectorIndex >= 0 && editor.animationVectorIndex < m_pelkcore->animations.size()
                   && editor.animationVectorIndex < m_pelkcore->animations_D.size()) {
            index = editor.animationVectorIndex;
            m_pelkcore->animations[index] = settings;
            m_pelkcore->animations_D[index] = state;
        }
        m_pelkcore->refreshShow();
    }
    if (index < 0)
        return -1;

    const QPixmap picture = QPixmap::fromImage(preview(m_pelkcore, kind, settings, state));
    if (editor.isNewAnimation) {
        const QString title = QStringLiteral("%1 %2").arg(kindKey(kind)).arg(m_pelkcore->videoFiles.size());
        appendClipTile(m_pelkcore, title, clipPath(kind, index), picture, index, editor.animationListIndex,
                       editor.animModel);
    } else {
        for (const PelkCore::VideoFile& file : std::as_const(m_pelkcore->videoFiles)) {
            VideoIconClass* tile = file.fileClass;
            if (tile && tile->isAnimation && tile->animationVectorIndex == index) {
                tile->setIcon(QIcon(picture));
            }
        }
        m_pelkcore->markProjectEdited();
    }
    return index;
}
