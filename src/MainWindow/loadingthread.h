#pragma once
// Runs one piece of work on a thread of its own while the loading window is shown.
// The window is shown by startLoading() and hidden when the work has ended, both on
// the GUI thread (finished() is emitted on the worker and arrives queued at the
// window). Without work the thread waits until Stop(). The work must not touch
// widgets. A std::thread, so that its end (join) is visible to ThreadSanitizer.

#include <QObject>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

class LoadingWindow;

class LoadingThread : public QObject {
    Q_OBJECT

public:
    explicit LoadingThread(QObject* parent = nullptr);
    ~LoadingThread() override; // Stop() and join

    LoadingWindow* loadingWindow = nullptr; // owned

    // Set before startLoading(); runs on the thread.
    void setWork(std::function<void()> work) { m_work = std::move(work); }
    // GUI thread: shows the window, then starts the thread (once the previous run has ended).
    void startLoading();
    // Any thread: ends a wait without work.
    void Stop();
    bool isRunning() const { return m_running.load(); }

signals:
    // Emitted on the worker thread when its run ends.
    void finished();

private:
    void run();

    std::function<void()> m_work;
    std::thread m_thread;
    std::atomic<bool> m_running{false};
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool stop = false; // under m_mutex
};
