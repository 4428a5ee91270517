// vumsettings.json's content. Contract: reading a switch never changes an existing
// file; a switch written afterwards is read back, and every other key of a file
// that held a JSON object is kept with its value.
#include "AnimationDataSave/vumsettings.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static QTemporaryDir dir;
    const QByteArray bytes(reinterpret_cast<const char*>(data), int(size));
    const QString path = dir.path() + QStringLiteral("/vumsettings.json");
    {
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(bytes) != bytes.size())
            return 0;
    }
    VumSettings settings(path);
    const bool autoStart = settings.isAutoStartEnabled();
    const bool newProject = settings.isNewProject();
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly) || f.readAll() != bytes)
        std::abort();
    f.close();

    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    if (!doc.isObject() && (autoStart || newProject))
        std::abort();
    if (!settings.saveAutoStartSetting(!autoStart) || settings.isAutoStartEnabled() == autoStart)
        std::abort();
    if (doc.isObject()) {
        if (!f.open(QIODevice::ReadOnly))
            std::abort();
        QJsonObject after = QJsonDocument::fromJson(f.readAll()).object();
        QJsonObject before = doc.object();
        after.remove(QStringLiteral("autoStart"));
        before.remove(QStringLiteral("autoStart"));
        if (after != before || settings.isNewProject() != newProject)
            std::abort();
    }
    return 0;
}
