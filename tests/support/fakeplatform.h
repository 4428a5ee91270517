#pragma once
// Platform services for tests: a Documents folder in a temporary directory, a
// launcher and a URL opener that only record, a console that counts detaches, and an
// Art-Net endpoint on loopback at a free port.

#include "Platform/artnetendpoint.h"
#include "Platform/console.h"
#include "Platform/documentsfolder.h"
#include "Platform/platformservices.h"
#include "Platform/processlauncher.h"
#include "Platform/urlopener.h"

#include <QList>
#include <QStringList>
#include <QUrl>

#include <memory>

class FakeDocumentsFolder : public DocumentsFolder {
public:
    explicit FakeDocumentsFolder(QString path) : m_path(std::move(path)) {}
    QString documentsPath() const override { return m_path; }

private:
    QString m_path;
};

class RecordingLauncher : public ProcessLauncher {
public:
    struct Call {
        QString program;
        QStringList arguments;
    };
    bool startDetached(const QString& program, const QStringList& arguments) override
    {
        calls.append({program, arguments});
        return succeed;
    }
    QList<Call> calls;
    bool succeed = true;
};

class RecordingUrlOpener : public UrlOpener {
public:
    bool openUrl(const QUrl& url) override
    {
        urls.append(url);
        return succeed;
    }
    QList<QUrl> urls;
    bool succeed = true;
};

class CountingConsole : public Console {
public:
    void detach() override { ++detaches; }
    int detaches = 0;
};

class LoopbackArtNetEndpoint : public ArtNetEndpoint {
public:
    explicit LoopbackArtNetEndpoint(quint16 port) : m_port(port) {}
    quint16 port() const override { return m_port; }
    QHostAddress pollAddress() const override { return QHostAddress(QHostAddress::LocalHost); }

private:
    quint16 m_port;
};

// All five fakes; the typed pointers stay reachable for the test's checks.
struct FakePlatform {
    explicit FakePlatform(const QString& documents);

    std::shared_ptr<FakeDocumentsFolder> documents;
    std::shared_ptr<RecordingLauncher> launcher;
    std::shared_ptr<RecordingUrlOpener> urls;
    std::shared_ptr<CountingConsole> console;
    std::shared_ptr<LoopbackArtNetEndpoint> artNet;

    PlatformServices services() const;
};
