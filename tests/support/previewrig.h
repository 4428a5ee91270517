#pragma once
// A real preview thread of one animation kind, drawing with the real drawing of
// that kind, whose frames a test can wait for and look at; plus the QTest inputs
// the settings-window tests type into their controls.

#include "engine/drawing/animationalgorithms.h"
#include "Animations/animationpreviewthread.h"
#include "engine/model/pelkcore.h"
#include "testenv.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QtTest>

#include <atomic>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>

namespace previewtest {

using testenv::waitUntil;

class PreviewRig {
public:
    // A small frame keeps the sanitizer builds quick.
    PreviewRig(PelkCore* pelkcore, pelk::VideoAnimationType kind, int width = 120, int height = 90)
        : m_pelkcore(pelkcore)
    {
        pelkcore->editAnimationSettings([&](pelk::AnimationSettings& s) {
            s.width = width;
            s.height = height;
            s.delay = 0;
        });
        pelkcore->animationType = kind;
        PreviewKind k;
        k.kind = kind;
        k.draw = [this, kind](PelkCore* c, const pelk::AnimationSettings& s, cv::Mat* frame,
                              pelk::AnimationDynamicParams* state) {
            AnimationAlgorithms::drawKind(c, kind, s, frame, state);
            std::lock_guard<std::mutex> lock(m_frameMutex);
            frame->copyTo(m_last);
            ++m_frames;
        };
        m_thread = std::make_unique<AnimationPreviewThread>(pelkcore, nullptr, AnimationAlgorithms::SamplingFunction(), k);
    }
    ~PreviewRig() { stop(); }

    bool start() { return m_thread->startPreview(); }
    void stop()
    {
        m_thread->stop();
        m_thread->wait();
        // The sanitizer does not see QThread::wait(): taking the lock the thread
        // released last orders its writes of the kept frame before the rig's end.
        std::lock_guard<std::mutex> lock(m_frameMutex);
    }
    int frames() const { return m_frames.load(); }
    // Waits until n more frames have been drawn after this call.
    bool waitFrames(int n = 2)
    {
        const int target = m_frames.load() + n;
        return waitUntil([&] { return m_frames.load() >= target; });
    }
    // The last frame drawn (a copy).
    cv::Mat lastFrame() const
    {
        std::lock_guard<std::mutex> lock(m_frameMutex);
        return m_last.clone();
    }
    // f(const AnimationDynamicParams&) between two drawing steps.
    template <class F>
    decltype(auto) inspectState(F&& f) const
    {
        std::lock_guard<std::mutex> lock(m_pelkcore->dynamicParamsMutex);
        return f(std::as_const(m_pelkcore->animationDynamicParams));
    }

private:
    PelkCore* m_pelkcore;
    std::unique_ptr<AnimationPreviewThread> m_thread;
    mutable std::mutex m_frameMutex;
    cv::Mat m_last;
    std::atomic<int> m_frames{0};
};

// Replaces a line edit's or spin box's text by typing keys (empty: erases it).
inline void typeInto(QWidget* box, const QString& keys)
{
    box->setFocus();
    if (auto* edit = qobject_cast<QLineEdit*>(box))
        edit->selectAll();
    else if (auto* spin = qobject_cast<QAbstractSpinBox*>(box))
        spin->selectAll();
    if (keys.isEmpty())
        QTest::keyClick(box, Qt::Key_Backspace);
    else
        QTest::keyClicks(box, keys);
}

// Types into a spin box and ends the edit, as leaving the box does.
inline void typeAndFinish(QAbstractSpinBox* box, const QString& keys)
{
    typeInto(box, keys);
    QTest::keyClick(box, Qt::Key_Return);
}

// Moves a slider with the keyboard to value.
inline void slideTo(QAbstractSlider* slider, int value)
{
    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Home);
    while (slider->value() < value) {
        const int before = slider->value();
        QTest::keyClick(slider, Qt::Key_Right);
        if (slider->value() == before)
            break;
    }
}

inline void click(QCheckBox* box)
{
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, QPoint(8, box->height() / 2));
}

} // namespace previewtest
