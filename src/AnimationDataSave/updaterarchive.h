#pragma once
// The updater archive: its Ed25519 signature and a careful unpacking. Every entry
// must stay inside the unpack folder (no "..", no absolute names, drive letters,
// backslashes or colons, no links or special files); entries are streamed in
// chunks with every read checked against the declared size, and the total is
// capped. On any failure everything written so far is removed.

#include <QByteArray>
#include <QString>

#include <optional>

class UpdaterArchive {
public:
    struct Limits {
        qint64 maxTotalBytes = 512LL * 1024 * 1024;
        qint64 maxEntries = 10000;
    };

    // The public half of the release signing key, built into the program.
    static QByteArray releasePublicKey();

    // Why an entry name is refused, or empty when it is acceptable.
    static QString entryNameProblem(const QString& name);

    // A detached signature as served: 64 raw bytes, or their base64 text.
    static std::optional<QByteArray> parseSignature(const QByteArray& served);
    // True when signature is a valid Ed25519 signature of archive under the 32-byte
    // publicKey.
    static bool verifySignature(const QByteArray& archive, const QByteArray& signature,
                                const QByteArray& publicKey);

    // Unpacks archive into outDir (an existing, empty folder). False with *error
    // when the archive is refused or damaged; outDir is then empty again.
    static bool extract(const QByteArray& archive, const QString& outDir, const Limits& limits,
                        QString* error);
};
