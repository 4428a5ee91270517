#include "AnimationDataSave/versioncheck.h"

#include "Prompts/userprompter.h"

#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

#include <memory>

namespace {

std::optional<QVector<int>> numbers(const QStringList& pieces)
{
    if (pieces.isEmpty() || pieces.size() > 4)
        return std::nullopt;
    QVector<int> parts;
    for (const QString& piece : pieces) {
        if (piece.isEmpty() || piece.size() > 6)
            return std::nullopt;
        for (const QChar c : piece)
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
        parts.append(piece.toInt());
    }
    return parts;
}

} // namespace

VersionCheck::VersionCheck(const ServerConfig& config, const QString& currVersionLabel)
    : m_config(config)
    , m_label(currVersionLabel)
{
}

VersionCheck::Installed VersionCheck::parseLabel(const QString& label)
{
    const QStringList pieces = label.split(QLatin1Char('-'), Qt::KeepEmptyParts);
    Installed installed;
    installed.version = pieces.value(0).remove(QStringLiteral("version: "));
    installed.release = pieces.value(1).remove(QStringLiteral("rv"));
    return installed;
}

QByteArray VersionCheck::queryBody(const QString& hw_version)
{
    QJsonObject body;
    body.insert(QStringLiteral("hw_version"), hw_version);
    body.insert(QStringLiteral("project"), QStringLiteral("vum"));
    return QJsonDocument(body).toJson(QJsonDocument::Indented);
}

QString VersionCheck::reduceAnswer(const QString& answer)
{
    return answer.split(QLatin1Char('/'), Qt::KeepEmptyParts).last().remove(QLatin1Char('"'));
}

std::optional<QVector<int>> VersionCheck::parseVersion(const QString& text)
{
    return numbers(text.trimmed().split(QLatin1Char('.'), Qt::KeepEmptyParts));
}

std::optional<QVector<int>> VersionCheck::parseServerRelease(const QString& text)
{
    QString release = text.trimmed();
    if (release.startsWith(QLatin1Char('r')))
        release.remove(0, 1);
    return numbers(release.split(QLatin1Char('.'), Qt::KeepEmptyParts));
}

std::optional<QVector<int>> VersionCheck::parseInstalledRelease(const QString& text)
{
    QStringList digits;
    for (const QChar c : text)
        digits.append(QString(c));
    return numbers(digits);
}

int VersionCheck::compareParts(const QVector<int>& a, const QVector<int>& b)
{
    for (int i = 0; i < std::max(a.size(), b.size()); ++i) {
        const int x = a.value(i, 0);
        const int y = b.value(i, 0);
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

VersionCheck::Outcome VersionCheck::decide(const Installed& installed,
                                           const std::optional<QString>& latestVersion,
                                           const std::optional<QString>& latestRelease)
{
    const auto ours = parseVersion(installed.version);
    const auto ourRelease = parseInstalledRelease(installed.release);
    const auto theirs = latestVersion ? parseVersion(*latestVersion) : std::nullopt;
    if (!ours || !ourRelease || !theirs)
        return Outcome::Failed;
    const int byVersion = compareParts(*theirs, *ours);
    if (byVersion > 0)
        return Outcome::NewerAvailable;
    if (byVersion < 0)
        return Outcome::NotNewer;
    const auto theirRelease = latestRelease ? parseServerRelease(*latestRelease) : std::nullopt;
    if (!theirRelease)
        return Outcome::Failed;
    const int byRelease = compareParts(*theirRelease, *ourRelease);
    return byRelease > 0 ? Outcome::NewerAvailable : byRelease < 0 ? Outcome::NotNewer : Outcome::UpToDate;
}

std::optional<QString> VersionCheck::query(const QString& hw_version)
{
    if (!m_config.hasUpdateServer())
        return std::nullopt;
    QNetworkAccessManager manager;
    QNetworkRequest request(m_config.updateUrl(QStringLiteral("/talumox.php")));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    std::unique_ptr<QNetworkReply> reply(manager.post(request, queryBody(hw_version)));

    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QObject::connect(&limit, &QTimer::timeout, &loop, &QEventLoop::quit);
    QNetworkReply* raw = reply.get();
    QObject::connect(raw, &QNetworkReply::downloadProgress, raw, [raw](qint64 received, qint64 total) {
        if (received > kMaxAnswerBytes || total > kMaxAnswerBytes)
            raw->abort();
    });
    limit.start(m_timeLimitMs);
    if (!reply->isFinished())
        loop.exec();

    const bool inTime = reply->isFinished() && limit.isActive();
    if (!reply->isFinished())
        reply->abort();
    if (!inTime || reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    const QByteArray body = reply->read(kMaxAnswerBytes + 1);
    if (body.size() > kMaxAnswerBytes)
        return std::nullopt;
    return QString::fromUtf8(body);
}

QString VersionCheck::DomainQuery(const QString& hw_version)
{
    return query(hw_version).value_or(QString::fromLatin1(kFailedAnswer));
}

QString VersionCheck::getNewVersion(const QString& hw_version)
{
    return reduceAnswer(DomainQuery(hw_version));
}

VersionCheck::Outcome VersionCheck::check()
{
    const Installed installed = parseLabel(m_label);
    std::optional<QString> latestVersion = query(QStringLiteral("versions"));
    if (!latestVersion)
        return Outcome::Failed; // nothing to ask the second query about
    latestVersion = reduceAnswer(*latestVersion);
    std::optional<QString> latestRelease = query(QStringLiteral("versions/") + *latestVersion);
    if (latestRelease)
        latestRelease = reduceAnswer(*latestRelease);
    return decide(installed, latestVersion, latestRelease);
}

bool VersionCheck::askToUpdate()
{
    return UserPrompter::current().question(nullptr, QStringLiteral("Talumox Vum Update"),
                                            QStringLiteral("There is a new available version! Do you want to update?"),
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

bool VersionCheck::checkAndAsk(bool autoStartEnabled)
{
    return check() == Outcome::NewerAvailable && !autoStartEnabled && askToUpdate();
}
