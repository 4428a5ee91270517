#pragma once
// Log-on start on Linux desktops: an autostart entry
// $XDG_CONFIG_HOME/autostart/<name>.desktop (~/.config when XDG_CONFIG_HOME is unset
// or not absolute) whose Exec line starts the executable.

#include "Platform/autostartbackend.h"

class XdgAutoStart : public AutoStartBackend {
public:
    explicit XdgAutoStart(QString appName);

    Result enable(const QString& exe) override;
    Result disable() override;
    bool isEnabled() const override;
    QString lastError() const override { return m_lastError; }

    QString entryPath() const;
    // The entry's whole text for exe.
    QString entryText(const QString& exe) const;
    // exe as one quoted argument of an Exec value, escaped as the Desktop Entry
    // rules ask: inside the quotes " ` $ \ take a backslash, a % is doubled, and then
    // the string value's own escapes apply (a backslash doubled, control characters
    // written as \n, \t, \r).
    static QString execArgument(const QString& exe);

private:
    QString m_appName;
    QString m_lastError;
};
