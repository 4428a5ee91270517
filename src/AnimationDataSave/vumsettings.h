#pragma once
// vumsettings.json: the switches that survive a restart, one JSON object with
// "autoStart" and "newProject" (bools; missing or of another type read as false).
// Each writer changes its own key and keeps every other one; the file is replaced
// through QSaveFile.

#include <QJsonObject>
#include <QString>

class AutoStartBackend;

class VumSettings {
public:
    static constexpr qint64 kMaxFileSize = 1024 * 1024;

    // The file at path; the default is TalumoxDoc/vumsettings.json.
    explicit VumSettings(QString path = defaultPath());
    static QString defaultPath();
    const QString& path() const { return m_path; }

    // On a missing file the default is written first: autoStart false, newProject true.
    bool isAutoStartEnabled();
    bool isNewProject();
    bool saveAutoStartSetting(bool enabled);
    bool saveNewProjectSetting(bool enabled);

    // The Settings menu's switch: changes the log-on start of exe through backend
    // and, only when that worked, the "autoStart" key. False with *message (for the
    // user) when either failed; the log-on entry is then put back as it was.
    bool switchAutoStart(bool enabled, const QString& exe, AutoStartBackend& backend, QString* message);

    // What the last call found wrong (empty when nothing was): for the log, or for
    // the user when a write failed.
    const QString& lastError() const { return m_lastError; }

private:
    enum class Read { Missing, Ok, Refused };
    Read read(QJsonObject* object);
    bool readSwitch(const char* key, bool defaultOnMissing);
    bool writeSwitch(const char* key, bool value);

    QString m_path;
    QString m_lastError;
};
