#pragma once
// A thread that keeps exchanging a folder the program makes for a link to a folder
// outside (renameat2 with RENAME_EXCHANGE, in a tight loop), as another process
// could while the program writes. Whenever the folder is not there (between two
// saves) the link is made afresh, and a folder of the program's that an exchange left
// in the link's place is moved into `spare`, so every new folder meets a link again.

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <thread>

#include <fcntl.h>
#include <sched.h>
#include <stdio.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#ifndef RENAME_EXCHANGE
#define RENAME_EXCHANGE (1 << 1)
#endif

class FolderRacer {
public:
    // Exchanges `folder` with the link at `link` (beside it on the same file system),
    // which names `outside`.
    FolderRacer(const QString& folder, const QString& link, const QString& outside, const QString& spare)
        : m_folder(QFile::encodeName(folder)), m_link(QFile::encodeName(link)), m_outside(QFile::encodeName(outside)),
          m_spare(spare)
    {
        QDir().mkpath(spare);
        ::symlink(m_outside.constData(), m_link.constData());
        m_thread = std::thread([this] { run(); });
    }
    ~FolderRacer() { stop(); }

    void stop()
    {
        m_stop.store(true);
        if (m_thread.joinable())
            m_thread.join();
    }

private:
    void run()
    {
        int spares = 0;
        while (!m_stop.load(std::memory_order_relaxed)) {
            if (::syscall(SYS_renameat2, AT_FDCWD, m_folder.constData(), AT_FDCWD, m_link.constData(),
                          RENAME_EXCHANGE) == 0 ||
                errno != ENOENT)
                continue;
            // The folder is gone: a folder of the program's in the link's place is moved
            // into spare and the link made again.
            struct stat st {};
            if (::lstat(m_link.constData(), &st) == 0 && S_ISLNK(st.st_mode)) {
                // Until the folder is made again the loop gives way to the threads that make it.
                ::sched_yield();
                continue;
            }
            const QByteArray aside = QFile::encodeName(m_spare + QStringLiteral("/%1").arg(spares++));
            ::rename(m_link.constData(), aside.constData());
            ::symlink(m_outside.constData(), m_link.constData());
        }
    }

    const QByteArray m_folder;
    const QByteArray m_link;
    const QByteArray m_outside;
    const QString m_spare;
    std::atomic<bool> m_stop{false};
    std::thread m_thread;
};
