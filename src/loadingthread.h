#pragma once
// Runs one piece of work on a thread of its own while the loading window is shown.
// The window is shown by start() and hidden when the work has ended, both on the
// GUI thread (the thread's finished() arrives there queued). Without work the
// thread waits until Stop(). The work must not touch widgets.

#include <QThread>

#include <condition_variable>
#include <functional>
#include <mutex>

class LoadingWindow;

class LoadingThread : public QThread {
    Q_OBJECT

public:
    explicit LoadingThread(QObject* parent = nullptr);
    ~LoadingThread() override; // Stop() and wait

    LoadingWindow* loadingWindow = nullptr; // owned

    // Set before start(); runs on the thread.
    void setWork(std::function<void()> work) { m_work = std::move(work); }
    // GUI thread: shows the window, then starts the thread.
    void startLoading();
    // Any thread: ends a wait without work.
    void Stop();

protected:
    void run() override;

private:
    std::function<void()> m_work;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool stop = false; // under m_mutex
};
