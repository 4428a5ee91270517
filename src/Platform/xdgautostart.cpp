/*
 * Writes, removes and checks a desktop autostart entry for the program. The constructor makes the
 * app name usable as a file name, and entryPath places the entry under the XDG config folder.
 * enable writes the entry text, with the executable quoted by execArgument, through an atomic
 * save. lastError holds the message of the latest enable or disable.
 */
#include "Platform/xdgautostart.h"

#include "engine/files/safefile.h"

#include <QDir>
#include <QFileInfo>

XdgAutoStart::XdgAutoStart(QString appName) : m_appName(std::move(appName))
{
    // The name becomes a file name.
    m_appName.replace(QLatin1Char('/'), QLatin1Char('_'));
    // Slashes become underscores, and an empty name or "." or ".." falls back to a fixed name, so
    // the entry file sits directly inside autostart.
    if (m_appName.isEmpty() || m_appName == QLatin1String(".") || m_appName == QLatin1String(".."))
        m_appName = QStringLiteral("talumox-vum");
}

QString XdgAutoStart::entryPath() const
{
    QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (config.isEmpty() || !QDir::isAbsolutePath(config))
        config = QDir::homePath() + QStringLiteral("/.config");
    return config + QStringLiteral("/autostart/") + m_appName + QStringLiteral(".desktop");
}

QString XdgAutoStart::execArgument(const QString& exe)
{
    QString quoted;
    for (const QChar c : exe) {
        // Example: /opt/a$b becomes "/opt/a\$b" after quoting, and the string escapes below then
        // turn that backslash into two.
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
            quoted += QLatin1Char('\\');
        quoted += c;
    }
    quoted = QLatin1Char('"') + quoted + QLatin1Char('"');
    // Doubling % after quoting stops the launcher from reading a % in the path as a field code
    // such as %f.
    quoted.replace(QLatin1Char('%'), QLatin1String("%%"));
    // The string value's escapes come on top of the quoting.
    QString value;
    for (const QChar c : std::as_const(quoted)) {
        if (c == QLatin1Char('\\'))
            value += QLatin1String("\\\\");
        else if (c == QLatin1Char('\n'))
            value += QLatin1String("\\n");
        else if (c == QLatin1Char('\t'))
            value += QLatin1String("\\t");
        else if (c == QLatin1Char('\r'))
            value += QLatin1String("\\r");
        else
            value += c;
    }
    return value;
}

QString XdgAutoStart::entryText(const QString& exe) const
{
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=%1\n"
                          "Exec=%2\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(m_appName, execArgument(exe));
}

AutoStartBackend::Result XdgAutoStart::enable(const QString& exe)
{
    m_lastError.clear();
    if (!QDir::isAbsolutePath(exe)) {
        m_lastError = QStringLiteral("The program's path %1 is not absolute.").arg(exe);
        return Result::Failed;
    }
    const QString path = entryPath();
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) {
        m_lastError = QStringLiteral("Cannot make the folder %1.").arg(QFileInfo(path).absolutePath());
        return Result::Failed;
    }
    return safefile::saveAtomically(path, entryText(exe).toUtf8(), &m_lastError) ? Result::Ok : Result::Failed;
}

AutoStartBackend::Result XdgAutoStart::disable()
{
    m_lastError.clear();
    const QString path = entryPath();
    const QFileInfo info(path);
    // A dangling symlink does not exist for QFileInfo, yet it must still be removed, so both tests
    // are needed; only when neither holds is the entry already gone.
    if (!info.exists() && !info.isSymLink())
        return Result::Ok;
    // A directory at the entry's path is left in place, and the call reports failure.
    if (info.isDir() || !QFile::remove(path)) {
        m_lastError = QStringLiteral("Cannot remove %1.").arg(path);
        return Result::Failed;
    }
    return Result::Ok;
}

// Only a regular file, or a link to one, counts as enabled.
bool XdgAutoStart::isEnabled() const { return QFileInfo(entryPath()).isFile(); }
