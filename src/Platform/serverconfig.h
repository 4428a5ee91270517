#pragma once
// Where the program's online steps go: the update server (version queries), the
// download server (updater archive, release notes, tutorials), a plain web page
// for the connectivity test and the maker's web site. The build carries no
// addresses; they come from the per-user settings file and, above it, from the
// environment (which tests use to point everything at a server on loopback).
// A step whose server is not configured is skipped quietly.

#include <QString>
#include <QUrl>

struct ServerConfig {
    QUrl updateBase;      // e.g. https://updates.example.org
    QUrl downloadBase;    // e.g. https://downloads.example.org
    QUrl connectivityUrl; // any page that answers a plain GET
    QUrl webSiteBase;     // the maker's web site

    // Keys of vumsettings.json and the environment variables that override them.
    static constexpr const char* kUpdateKey = "updateServer";
    static constexpr const char* kDownloadKey = "downloadServer";
    static constexpr const char* kConnectivityKey = "connectivityUrl";
    static constexpr const char* kWebSiteKey = "webSite";
    static constexpr const char* kUpdateEnv = "TALUMOX_UPDATE_BASE";
    static constexpr const char* kDownloadEnv = "TALUMOX_DOWNLOAD_BASE";
    static constexpr const char* kConnectivityEnv = "TALUMOX_CONNECTIVITY_URL";
    static constexpr const char* kWebSiteEnv = "TALUMOX_WEB_BASE";

    // Reads the settings file (when it is a readable JSON object) and then the
    // environment; an address that is not acceptable (below) is left empty.
    static ServerConfig load();
    // The same from a given settings file path (tests).
    static ServerConfig load(const QString& settingsFile);

    // True for https addresses with a host, and for http to a loopback host. The
    // connectivity page may be plain http anywhere: it only answers or not.
    static bool acceptableServer(const QUrl& url);
    static bool acceptableConnectivityUrl(const QUrl& url);

    bool hasUpdateServer() const { return !updateBase.isEmpty(); }
    bool hasDownloadServer() const { return !downloadBase.isEmpty(); }
    bool hasConnectivityUrl() const { return !connectivityUrl.isEmpty(); }
    bool hasWebSite() const { return !webSiteBase.isEmpty(); }

    // base + path (path starts with "/"); an empty URL when the base is empty.
    QUrl updateUrl(const QString& path) const { return join(updateBase, path); }
    QUrl downloadUrl(const QString& path) const { return join(downloadBase, path); }
    QUrl webPageUrl(const QString& path) const { return join(webSiteBase, path); }

    static QUrl join(const QUrl& base, const QString& path);
};
