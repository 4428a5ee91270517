#pragma once
// The projection worker of the 3-D window: projects the current patch image by
// the model's angles about 30 times a second and hands each projection to the
// GUI thread by a queued signal. It never touches a widget.
//
// GUI thread: startProjection() and stopAndWait(). The pause between rounds is
// a condition-variable wait that stopAndWait() ends at once.

#include <QImage>
#include <QThread>

#include <condition_variable>
#include <mutex>

class PelkCore;

class WaveAnimationThread : public QThread {
    Q_OBJECT
public:
    WaveAnimationThread(PelkCore* pelkcore, QObject* parent = nullptr);
    ~WaveAnimationThread() override;

    // GUI thread: starts the loop unless it runs already.
    void startProjection();
    // GUI thread: ends the loop and returns once run() has returned.
    void stopAndWait();
    // The pause between two projections.
    static constexpr int kPeriodMs = 33;

signals:
    // Emitted on the worker's thread; receivers on the GUI thread get it queued.
    void projectionReady(const QImage& image);

protected:
    void run() override;

private:
    // The image is handed on only when it can be shown: background not hidden,
    // a size from 1 to 99,999 and not premultiplied.
    bool shouldHandOver(const QImage& image) const;

    PelkCore* pelkcore;
    std::mutex m_waitMutex;
    std::condition_variable m_wake;
    bool m_stop = false; // under m_waitMutex
};
