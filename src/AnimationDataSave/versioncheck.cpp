/*
 * Asks the update server for the latest version and release and compares them with the installed
 * label. check sends two POST queries, the second naming the version the first returned, and
 * reduces each answer to its last path segment. decide then compares the numbers, version first
 * and release only when the versions tie. query speaks HTTP itself over a socket on the calling
 * thread, bounded by a time limit and by the reader's size limits; checkAndAsk adds the user's Yes
 * or No.
 */
#include "AnimationDataSave/versioncheck.h"

#include "Prompts/userprompter.h"

#include "AnimationDataSave/httpresponsereader.h"

#include <QDebug>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#if QT_CONFIG(ssl)
#include <QSslSocket>
#endif

#include <memory>

namespace {

// Accepts one to four pieces, each of one to six ASCII digits, so toInt always fits an int;
// anything else refuses the whole text. Example: "1.2.10" gives [1, 2, 10], while "1..2" fails on
// its empty piece.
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

// Example: "version: 1.4-rv7" gives version "1.4" and release "7". A missing piece becomes an
// empty string, which the parsers later refuse, and pieces after the second are ignored.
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

// split always returns at least one piece, so last() is safe even on an empty answer. Example: the
// answer "versions/1.5", quotes included, gives 1.5.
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
    // Only one leading r is dropped: "r3.1" gives [3, 1].
    if (release.startsWith(QLatin1Char('r')))
        release.remove(0, 1);
    return numbers(release.split(QLatin1Char('.'), Qt::KeepEmptyParts));
}

std::optional<QVector<int>> VersionCheck::parseInstalledRelease(const QString& text)
{
    // Each character becomes its own number, so "12" gives [1, 2] rather than [12], and a release
    // of more than four characters is refused.
    QStringList digits;
    for (const QChar c : text)
        digits.append(QString(c));
    return numbers(digits);
}

int VersionCheck::compareParts(const QVector<int>& a, const QVector<int>& b)
{
    // The shorter list counts as padded with zeros, so [1, 2] and [1, 2, 0] are equal; the result
    // is -1, 0 or 1 for a against b.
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
    // The installed label and the server's version must both parse; the server's release is needed
    // only further down, when the versions tie.
    if (!ours || !ourRelease || !theirs)
        return Outcome::Failed;
    // Example: ours [1, 4] and theirs [1, 5] give NewerAvailable without either release being
    // looked at.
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
    // The query has its own connection on this thread rather than the toolkit's
    // network thread, so that at the limit the connection is closed at once: the
    // toolkit's thread reads on a response head that never ends, whatever the reply.
    const QUrl url = m_config.updateUrl(QStringLiteral("/talumox.php"));
    const bool tls = url.scheme() == QLatin1String("https");
    std::unique_ptr<QTcpSocket> socket;
#if QT_CONFIG(ssl)
    if (tls)
        socket = std::make_unique<QSslSocket>();
#endif
    // An https URL with no TLS support built in gives no answer rather than falling back to a
    // plain connection.
    if (!socket && tls)
        return std::nullopt;
    if (!socket)
        socket = std::make_unique<QTcpSocket>();
    // The socket buffers at most one chunk, the same size take reads at a time.
    socket->setReadBufferSize(kReadChunkBytes);

    const QByteArray body = queryBody(hw_version);
    QByteArray target = url.path(QUrl::FullyEncoded).toLatin1();
    // An empty path becomes "/", since the request line needs a target.
    if (target.isEmpty())
        target = "/";
    if (url.hasQuery())
        target += '?' + url.query(QUrl::FullyEncoded).toLatin1();
    // The server is asked to close after answering, so the end of the connection can also end the
    // answer; the disconnect handler below calls reader.finish().
    const QByteArray request = "POST " + target + " HTTP/1.1\r\nHost: " + url.authority(QUrl::FullyEncoded).toLatin1()
        + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;

    HttpResponseReader reader(kMaxHeadBytes, kMaxAnswerBytes);
    QEventLoop loop;
    QTimer limit;
    limit.setSingleShot(true);
    limit.setTimerType(Qt::PreciseTimer);
    QTcpSocket* raw = socket.get();
    // A socket can fail while it is being started, before the loop runs.
    bool ended = false;
    auto end = [&] {
        ended = true;
        loop.quit();
    };
    auto send = [raw, &request] { raw->write(request); };
    // Drains in chunks and stops at the first chunk after which the reader has left Reading
    // (Complete or Refused); any later bytes are left unread.
    auto take = [&] {
        while (raw->bytesAvailable() > 0)
            if (reader.feed(raw->read(kReadChunkBytes)) != HttpResponseReader::State::Reading) {
                end();
                return;
            }
    };
    QObject::connect(raw, &QTcpSocket::readyRead, &loop, take);
    QObject::connect(raw, &QTcpSocket::disconnected, &loop, [&] {
        take();
        reader.finish();
        end();
    });
    QObject::connect(raw, &QAbstractSocket::errorOccurred, &loop, [&](QAbstractSocket::SocketError error) {
        // The server closing is treated as the answer's end, just like disconnected; any other
        // error only ends the wait, so the reader is finished only by the handlers above.
        if (error == QAbstractSocket::RemoteHostClosedError)
            take(), reader.finish();
        end();
    });
    QObject::connect(&limit, &QTimer::timeout, &loop, end);
#if QT_CONFIG(ssl)
    if (auto* secure = qobject_cast<QSslSocket*>(raw)) {
        // Over TLS the request is sent only after the handshake; in plain mode it is sent once
        // connected.
        QObject::connect(secure, &QSslSocket::encrypted, &loop, send);
        secure->connectToHostEncrypted(url.host(), quint16(url.port(443)));
    }
#endif
    if (!tls) {
        QObject::connect(raw, &QTcpSocket::connected, &loop, send);
        raw->connectToHost(url.host(), quint16(url.port(80)));
    }
    // The limit covers connecting, the handshake, sending and reading together, and starts after
    // connecting has begun.
    limit.start(m_timeLimitMs);
    // A quit() made before exec() is not kept by the loop, so this flag is what keeps a socket
    // that failed during its start from waiting out the whole limit.
    if (!ended)
        loop.exec();
    // Whatever happened, the connection ends here.
    QObject::disconnect(raw, nullptr, &loop, nullptr);
    // The handlers were disconnected first, so whatever abort emits no longer feeds or finishes
    // the reader; its state is the one it had when the wait ended.
    raw->abort();
    if (reader.state() != HttpResponseReader::State::Complete) {
        if (reader.state() == HttpResponseReader::State::Refused)
            qWarning().noquote() << "Version query refused:" << reader.error();
        return std::nullopt;
    }
    // Only the body of a complete 2xx answer is returned, decoded as UTF-8.
    if (reader.status() < 200 || reader.status() > 299)
        return std::nullopt;
    return QString::fromUtf8(reader.body());
}

QString VersionCheck::DomainQuery(const QString& hw_version)
{
    // Any failure turns into kFailedAnswer, so callers always get text.
    return query(hw_version).value_or(QString::fromLatin1(kFailedAnswer));
}

QString VersionCheck::getNewVersion(const QString& hw_version)
{
    return reduceAnswer(DomainQuery(hw_version));
}

VersionCheck::Outcome VersionCheck::check()
{
    const Installed installed = parseLabel(m_label);
    // Without the first answer the second query cannot be formed; a failed second query still
    // reaches decide, as nullopt.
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
    // No is the default button, and only an explicit Yes counts.
    return UserPrompter::current().question(nullptr, QStringLiteral("Talumox Vum Update"),
                                            QStringLiteral("There is a new available version! Do you want to update?"),
                                            QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

bool VersionCheck::checkAndAsk(bool autoStartEnabled)
{
    // check always runs first; with auto start enabled the user is never asked, and the result is
    // false even when a newer version exists.
    return check() == Outcome::NewerAvailable && !autoStartEnabled && askToUpdate();
}
