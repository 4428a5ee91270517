#pragma once
// The start-up version check: two POST queries to the update server ("versions",
// then "versions/" + the latest version) compared with the installed version and
// release. Runs on the GUI thread with a local event loop per query, each limited
// to 5000 ms; each query has its own connection, closed when the query ends (the
// time limit included), and its answer is read within bounds (HttpResponseReader).
// Versions are compared numerically; a failed or malformed answer, a status other
// than 2xx and an older server version never lead to the update question.

#include "Platform/serverconfig.h"
#include "appversion.h"

#include <QString>
#include <QVector>

#include <optional>

class VersionCheck {
public:
    // The text of the start window's version label for this build.
    static constexpr const char* kInstalledLabel = "version: " TALUMOX_VERSION "-rv" TALUMOX_RELEASE;
    static constexpr int kTimeLimitMs = 5000;
    // An answer longer than this is not a version: the query counts as failed.
    static constexpr qint64 kMaxAnswerBytes = 64 * 1024;
    // A longer status line and headers are no answer either.
    static constexpr qint64 kMaxHeadBytes = 16 * 1024;
    static constexpr qint64 kReadChunkBytes = 16 * 1024;
    // What a failed query answers.
    static constexpr const char* kFailedAnswer = "0,0,0,0";

    enum class Outcome {
        UpToDate,        // the server's version and release equal the installed ones
        NewerAvailable,  // the server has a newer version, or a newer release of ours
        NotNewer,        // the server's is older
        Failed,          // no server configured, no answer in time, or an answer that is no version
    };

    struct Installed {
        QString version; // "1.3.0"
        QString release; // "012"
    };

    VersionCheck(const ServerConfig& config, const QString& currVersionLabel);

    // Tests: a shorter limit per query.
    void setTimeLimitMs(int ms) { m_timeLimitMs = ms; }

    // Both queries and the comparison. Blocks (with a local event loop) for at most
    // two time limits.
    Outcome check();
    // True unless a newer version is available.
    bool CheckVersion() { return check() != Outcome::NewerAvailable; }

    // One query: the whole answer as UTF-8 text, or "0,0,0,0" when it failed.
    QString DomainQuery(const QString& hw_version);
    // One query reduced to its last "/"-separated piece without double quotes.
    QString getNewVersion(const QString& hw_version);

    // The update question ("Talumox Vum Update", Yes and No, default No) through the
    // prompter. True on Yes.
    static bool askToUpdate();
    // The start-up step: check(), and only when a newer version is available and auto
    // start is off, the question. True when the user answered Yes (then run the updater).
    bool checkAndAsk(bool autoStartEnabled);

    // Pure helpers, also for the fuzz target.
    static Installed parseLabel(const QString& label);
    static QByteArray queryBody(const QString& hw_version);
    static QString reduceAnswer(const QString& answer);
    // "1.3.0" -> {1, 3, 0}; nothing unless it is 1 to 4 dot-separated numbers.
    static std::optional<QVector<int>> parseVersion(const QString& text);
    // Server release "r0.1.2" (or "0.1.2") -> {0, 1, 2}.
    static std::optional<QVector<int>> parseServerRelease(const QString& text);
    // Installed release "012" -> {0, 1, 2}: one digit per component.
    static std::optional<QVector<int>> parseInstalledRelease(const QString& text);
    // <0, 0, >0 like strcmp; missing trailing components count as 0.
    static int compareParts(const QVector<int>& a, const QVector<int>& b);
    // The decision from the two reduced answers (nullopt: that query failed).
    static Outcome decide(const Installed& installed, const std::optional<QString>& latestVersion,
                          const std::optional<QString>& latestRelease);

private:
    std::optional<QString> query(const QString& hw_version);

    ServerConfig m_config;
    QString m_label;
    int m_timeLimitMs = kTimeLimitMs;
};
