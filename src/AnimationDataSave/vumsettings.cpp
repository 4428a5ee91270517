/*
 * Reads and writes the settings JSON file at m_path. read() sorts the file into missing, refused
 * or parsed, and records why in m_lastError. readSwitch() writes the default when the file is
 * missing, and writeSwitch() merges one key into what was read and saves the whole object.
 * switchAutoStart() changes the backend first and the file second.
 */
#include "AnimationDataSave/vumsettings.h"

#include "Platform/autostartbackend.h"
#include "engine/files/safefile.h"
#include "Platform/userfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>

namespace {
const char* const kAutoStart = "autoStart";
const char* const kNewProject = "newProject";
} // namespace

VumSettings::VumSettings(QString path) : m_path(std::move(path)) {}

QString VumSettings::defaultPath() { return userfolder::docFile(QStringLiteral("vumsettings.json")); }

VumSettings::Read VumSettings::read(QJsonObject* object)
{
    m_lastError.clear();
    // A dangling symlink is not missing: it is treated as present, so readSwitch writes no default
    // over it.
    if (!QFileInfo::exists(m_path) && !QFileInfo(m_path).isSymLink())
        return Read::Missing;
    QByteArray bytes;
    if (!safefile::readLimited(m_path, kMaxFileSize, &bytes, &m_lastError))
        return Read::Refused;
    // Checked again after the read, so more than kMaxFileSize bytes are refused here whatever
    // readLimited returned.
    if (bytes.size() > kMaxFileSize) {
        m_lastError = QStringLiteral("%1 is too large.").arg(m_path);
        return Read::Refused;
    }
    const QJsonDocument doc = QJsonDocument::fromJson(bytes);
    // A valid array or scalar document is refused too; only an object holds switches.
    if (!doc.isObject()) {
        m_lastError = QStringLiteral("Invalid JSON format.");
        return Read::Refused;
    }
    *object = doc.object();
    return Read::Ok;
}

bool VumSettings::readSwitch(const char* key, bool defaultOnMissing)
{
    QJsonObject object;
    switch (read(&object)) {
    case Read::Missing:
        // On a first run the default is stored so later reads agree, and it is returned even if
        // that write fails.
        writeSwitch(key, defaultOnMissing);
        return defaultOnMissing;
    case Read::Refused:
        // An unreadable file reads every switch as off, newProject included, although its default
        // is true.
        return false;
    case Read::Ok:
        break;
    }
    // A value that is not a bool, e.g. the string "true" or the number 1, reads as false.
    return object.value(QLatin1String(key)).toBool(false);
}

bool VumSettings::writeSwitch(const char* key, bool value)
{
    QJsonObject object;
    // A file that cannot be read is replaced; one that is not a file is left alone.
    if (read(&object) == Read::Refused && QFileInfo::exists(m_path) && !QFileInfo(m_path).isFile())
        return false;
    // After a refused read object is empty, so only this key is written.
    object.insert(QLatin1String(key), value);
    // Cleared here so an error left by the refused read above does not outlive a successful save.
    m_lastError.clear();
    if (!QDir().mkpath(QFileInfo(m_path).absolutePath())) {
        m_lastError = QStringLiteral("Cannot make the folder of %1.").arg(m_path);
        return false;
    }
    return safefile::saveAtomically(m_path, QJsonDocument(object).toJson(QJsonDocument::Indented), &m_lastError);
}

bool VumSettings::isAutoStartEnabled() { return readSwitch(kAutoStart, false); }
bool VumSettings::isNewProject() { return readSwitch(kNewProject, true); }
bool VumSettings::saveAutoStartSetting(bool enabled) { return writeSwitch(kAutoStart, enabled); }
bool VumSettings::saveNewProjectSetting(bool enabled) { return writeSwitch(kNewProject, enabled); }

bool VumSettings::switchAutoStart(bool enabled, const QString& exe, AutoStartBackend& backend, QString* message)
{
    const bool wasEnabled = backend.isEnabled();
    const AutoStartBackend::Result result = enabled ? backend.enable(exe) : backend.disable();
    if (result != AutoStartBackend::Result::Ok) {
        if (message)
            *message = result == AutoStartBackend::Result::Declined
                           ? QStringLiteral("The auto start was not changed: permission was declined.")
                           : QStringLiteral("The auto start could not be changed: %1").arg(backend.lastError());
        return false;
    }
    if (!saveAutoStartSetting(enabled)) {
        // Undone only when the backend state actually changed; message then reports the file
        // error.
        if (wasEnabled != enabled)
            wasEnabled ? backend.enable(exe) : backend.disable();
        if (message)
            *message = QStringLiteral("The auto start could not be changed: %1").arg(m_lastError);
        return false;
    }
    return true;
}
