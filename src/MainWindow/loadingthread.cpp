/*
 * Shows the loading window, runs the work (or, without work, a wait that Stop() ends) on a
 * std::thread, and hides the window again through finished(). startLoading() joins an ended run
 * before it starts the next one, and the destructor stops and joins before it deletes the window.
 */
#include "MainWindow/loadingthread.h"

#include "MainWindow/loadingwindow.h"

LoadingThread::LoadingThread(QObject* parent)
    : QObject(parent)
    , loadingWindow(new LoadingWindow)
{
    // Queued because finished() is emitted on the worker, so hide() has to run later on the GUI
    // thread.
    connect(this, &LoadingThread::finished, loadingWindow, &QWidget::hide, Qt::QueuedConnection);
}

LoadingThread::~LoadingThread()
{
    Stop();
    if (m_thread.joinable())
        m_thread.join();
    delete loadingWindow;
}

void LoadingThread::startLoading()
{
    if (m_running.load())
        return;
    if (m_thread.joinable())
        m_thread.join();
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Reset under the lock so that a Stop() from an earlier run does not end the new wait at
        // once.
        stop = false;
    }
    m_running = true;
    loadingWindow->show();
    loadingWindow->raise();
    m_thread = std::thread([this] { run(); });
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
    } else {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_wake.wait(lock, [this] { return stop; });
    }
    m_running = false;
    emit finished();
}
