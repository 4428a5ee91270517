/*
 * Reads the server addresses from the per-user JSON settings file and from the environment, checks
 * each against a rule, and joins bases with paths. load reads the file within a size limit. pick
 * prefers the environment variable over the file's value, trims it and drops trailing slashes. It
 * keeps the URL only when its rule accepts it; a refused non-empty value is logged and left empty.
 */
#include "Platform/serverconfig.h"

#include "Platform/userfolder.h"
#include "engine/files/safefile.h"

#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

// The settings file is a handful of keys; anything larger is not ours.
constexpr qint64 kMaxSettingsBytes = 1024 * 1024;

bool isLoopbackHost(const QString& host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    const QHostAddress address(host);
    return !address.isNull() && address.isLoopback();
}

QUrl pick(const QJsonObject& settings, const char* key, const char* env,
          bool (*acceptable)(const QUrl&))
{
    QString text = settings.value(QLatin1String(key)).toString();
    if (qEnvironmentVariableIsSet(env))
        text = qEnvironmentVariable(env);
    text = text.trimmed();
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    const QUrl url(text, QUrl::StrictMode);
    if (text.isEmpty() || !acceptable(url)) {
        if (!text.isEmpty())
            qWarning("Server address for %s refused: %s", key, qPrintable(text));
        return QUrl();
    }
    return url;
}

} // namespace

ServerConfig ServerConfig::load()
{
    return load(userfolder::docFile(QStringLiteral("vumsettings.json")));
}

ServerConfig ServerConfig::load(const QString& settingsFile)
{
    // A missing or unreadable file, or one that is not a JSON object, leaves settings empty, so
    // only the environment counts.
    QJsonObject settings;
    QByteArray bytes;
    if (safefile::isRegularFile(settingsFile)
        && safefile::readLimited(settingsFile, kMaxSettingsBytes, &bytes, nullptr)
        && bytes.size() <= kMaxSettingsBytes) {
        const QJsonDocument document = QJsonDocument::fromJson(bytes);
        if (document.isObject())
            settings = document.object();
    }
    ServerConfig config;
    config.updateBase = pick(settings, kUpdateKey, kUpdateEnv, &acceptableServer);
    config.downloadBase = pick(settings, kDownloadKey, kDownloadEnv, &acceptableServer);
    config.connectivityUrl = pick(settings, kConnectivityKey, kConnectivityEnv, &acceptableConnectivityUrl);
    config.webSiteBase = pick(settings, kWebSiteKey, kWebSiteEnv, &acceptableServer);
    return config;
}

bool ServerConfig::acceptableServer(const QUrl& url)
{
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery()
        || url.hasFragment())
        return false;
    if (url.scheme() == QLatin1String("https"))
        return true;
    return url.scheme() == QLatin1String("http") && isLoopbackHost(url.host());
}

bool ServerConfig::acceptableConnectivityUrl(const QUrl& url)
{
    return url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty()
        && (url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https"));
}

QUrl ServerConfig::join(const QUrl& base, const QString& path)
{
    if (base.isEmpty())
        return QUrl();
    QUrl url = base;
    url.setPath(base.path() + path);
    return url;
}
