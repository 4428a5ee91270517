#pragma once
// The GUI side of an update, after the user said Yes: the connectivity test (at
// most 3000 ms), the program folder's write test, then the updater thread. Its
// failures are shown through the prompter and the start window takes its veil
// down (updateFailed); after the updater has started the program quits 2000 ms
// later. GUI thread only.

#include "AnimationDataSave/updateupdaterthread.h"

#include <QObject>

#include <functional>

class UpdateRunner : public QObject {
    Q_OBJECT

public:
    static constexpr int kConnectivityLimitMs = 3000;
    static constexpr int kQuitDelayMs = 2000;

    explicit UpdateRunner(QObject* parent = nullptr);
    ~UpdateRunner() override;

    // Tests: the settings of the thread and what quitting does.
    void setSettings(const UpdateUpdaterThread::Settings& settings) { m_settings = settings; }
    void setQuitFunction(std::function<void()> quit) { m_quit = std::move(quit); }

    // A GET of the connectivity page answered without error within 3000 ms.
    bool isInternetAvailable();
    // True when the program folder cannot be written (a temporary file is made and
    // removed again).
    bool isWritePermissionRequired() const;

    // The two tests, then the thread. True when the thread was started (then
    // updateStarted() was emitted first); false after a message.
    bool runUpdater();
    bool isRunning() const { return m_thread && m_thread->isRunning(); }

signals:
    void updateStarted();                   // show the veil and the progress bar
    void progressChanged(int percent);
    void updateFailed(const QString& message); // take the veil down; the message is shown
    void updaterStarted();

private:
    void onFailed(const QString& message);
    void onUpdaterStarted();

    UpdateUpdaterThread::Settings m_settings;
    std::function<void()> m_quit;
    UpdateUpdaterThread* m_thread = nullptr;
};
