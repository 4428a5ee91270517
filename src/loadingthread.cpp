/*
 * startLoading shows the loading window and starts the thread, but only when the thread isn't
 * already running. run() then either performs the work set with setWork or, with no work, waits on
 * the condition until Stop() sets the flag. The thread's finished() signal hides the window.
 */
#include "loadingthread.h"

#include "loadingwindow.h"

LoadingThread::LoadingThread(QObject* parent)
    : QThread(parent)
    , loadingWindow(new LoadingWindow)
{
    connect(this, &QThread::finished, loadingWindow, &QWidget::hide);
}

LoadingThread::~LoadingThread()
{
    Stop();
    wait();
    delete loadingWindow;
}

void LoadingThread::startLoading()
{
    if (isRunning())
        return;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        stop = false;
    }
    loadingWindow->show();
    loadingWindow->raise();
    start();
}

void LoadingThread::Stop()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    stop = true;
    m_wake.notify_all();
}

void LoadingThread::run()
{
    if (m_work) {
        m_work();
        return;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    m_wake.wait(lock, [this] { return stop; });
}
