/*
 * Checks Ed25519 signatures with OpenSSL, accepts a served signature raw or in Base64, judges zip
 * entry names, and unpacks an archive held in memory into an existing folder with libzip.
 * Extraction walks the entries in order and stops at the first refusal: each name is checked, Unix
 * links and special files are refused, folders are made and confirmed inside the canonical root,
 * and each file is written as new and counted against its declared size and the total limit. When
 * any entry fails, extract empties the unpack folder, so a run leaves either every file or
 * nothing.
 */
#include "AnimationDataSave/updaterarchive.h"

#include "engine/files/ownfolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <openssl/evp.h>
#include <zip.h>

#include <sys/stat.h>

#include <memory>

namespace {

// Size of the buffer each zip_fread fills while a file is copied.
constexpr qint64 kChunkBytes = 64 * 1024;
// Names longer than this many characters are refused by entryNameProblem.
constexpr int kMaxNameLength = 1024;

// The 32 bytes releasePublicKey returns; verifySignature takes only keys of exactly this size.
const unsigned char kReleaseKey[32] = {
    0x2b, 0x8b, 0x95, 0x50, 0x55, 0xeb, 0x0a, 0xcf, 0x8c, 0xd0, 0x26, 0x8d, 0x15, 0xfd, 0xf1, 0x06,
    0xc0, 0xff, 0x7b, 0x64, 0x4f, 0x27, 0xad, 0x8b, 0xdd, 0x2b, 0xb3, 0x5a, 0x97, 0xcc, 0xd4, 0x25,
};

// zip_discard closes without writing anything back, and also frees the source the archive took
// over on opening.
struct ZipCloser {
    void operator()(zip_t* z) const { zip_discard(z); }
};
struct ZipFileCloser {
    void operator()(zip_file_t* f) const { zip_fclose(f); }
};

// canonicalFilePath resolves links and is empty for a path that does not exist; comparing with
// root plus a slash keeps a root of /tmp/u from accepting /tmp/u2.
bool insideRoot(const QString& root, const QString& folder)
{
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return !canonical.isEmpty() && (canonical == root || canonical.startsWith(root + QLatin1Char('/')));
}

// Removes what the extraction left, relative to the folder's descriptor and never
// through a link inside.
void emptyFolder(const QString& dir)
{
    const OwnFolder folder = OwnFolder::openPath(dir);
    for (const QByteArray& name : folder.entryNames())
        folder.removeEntry(name, nullptr);
}

class Extraction {
public:
    // The archive stays owned by the caller; the root is already canonical.
    Extraction(zip_t* archive, const QString& root, const UpdaterArchive::Limits& limits)
        : m_zip(archive)
        , m_root(root)
        , m_limits(limits)
    {
    }

    bool run(QString* error)
    {
        const zip_int64_t count = zip_get_num_entries(m_zip, 0);
        // A negative count, which libzip returns on error, is refused the same as an empty
        // archive.
        if (count <= 0)
            return fail(error, QStringLiteral("the archive holds no files"));
        // The entry limit is checked before anything is written.
        if (count > m_limits.maxEntries)
            return fail(error, QStringLiteral("the archive holds too many entries"));
        for (zip_int64_t i = 0; i < count; ++i)
            if (!entry(zip_uint64_t(i), error))
                return false;
        return true;
    }

private:
    bool fail(QString* error, const QString& text)
    {
        if (error)
            *error = text;
        return false;
    }

    bool entry(zip_uint64_t index, QString* error)
    {
        zip_stat_t st;
        zip_stat_init(&st);
        // Name and size must both be known: the size is the bound the copied data is checked
        // against.
        if (zip_stat_index(m_zip, index, 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME) || !(st.valid & ZIP_STAT_SIZE))
            return fail(error, QStringLiteral("entry %1 cannot be read").arg(index));
        const QString name = QString::fromUtf8(st.name);
        const QString problem = UpdaterArchive::entryNameProblem(name);
        // The name is cut to 200 characters in the message, since a refused name may be up to the
        // length limit.
        if (!problem.isEmpty())
            return fail(error, QStringLiteral("entry \"%1\" refused: %2").arg(name.left(200), problem));
        if ((st.valid & ZIP_STAT_ENCRYPTION_METHOD) && st.encryption_method != ZIP_EM_NONE)
            return fail(error, QStringLiteral("entry \"%1\" is encrypted").arg(name));

        zip_uint8_t opsys = 0;
        zip_uint32_t attributes = 0;
        // For entries made on Unix the upper 16 bits of the external attributes hold the file
        // mode.
        if (zip_file_get_external_attributes(m_zip, index, 0, &opsys, &attributes) != 0)
            return fail(error, QStringLiteral("entry \"%1\" cannot be read").arg(name));
        mode_t mode = 0;
        if (opsys == ZIP_OPSYS_UNIX) {
            // Attributes of 0x81ED0000 give mode 0100755: a regular file with execute bits; a type
            // of 0 (no type bits stored) counts as a plain file.
            mode = mode_t(attributes >> 16);
            const mode_t type = mode & S_IFMT;
            if (type != 0 && type != S_IFREG && type != S_IFDIR)
                return fail(error, QStringLiteral("entry \"%1\" refused: a link or special file").arg(name));
        }

        const bool isFolder = name.endsWith(QLatin1Char('/'));
        const QString relative = isFolder ? name.chopped(1) : name;
        const QString target = m_root + QLatin1Char('/') + relative;
        const QString parent = QFileInfo(target).absolutePath();
        // The path is made first, since canonicalFilePath is empty for a missing one; the check
        // then refuses a folder that a link leads outside the root.
        if (!QDir().mkpath(isFolder ? target : parent) || !insideRoot(m_root, isFolder ? target : parent))
            return fail(error, QStringLiteral("the folder of \"%1\" cannot be made").arg(name));
        if (isFolder)
            return true;

        const qint64 declared = qint64(st.size);
        // Comparing with limit minus total cannot overflow; with a limit of 100 and 70 already
        // written, a declared 40 fails since 40 > 30.
        if (declared < 0 || declared > m_limits.maxTotalBytes - m_total)
            return fail(error, QStringLiteral("the archive unpacks to more than %1 bytes").arg(m_limits.maxTotalBytes));

        QFile out(target);
        // NewOnly never follows or overwrites what is there (a second entry of the same name).
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return fail(error, QStringLiteral("\"%1\" cannot be written: %2").arg(name, out.errorString()));
        std::unique_ptr<zip_file_t, ZipFileCloser> in(zip_fopen_index(m_zip, index, 0));
        if (!in)
            return fail(error, QStringLiteral("entry \"%1\" cannot be opened: %2").arg(name, QString::fromUtf8(zip_strerror(m_zip))));
        QByteArray chunk(int(kChunkBytes), Qt::Uninitialized);
        qint64 written = 0;
        for (;;) {
            const zip_int64_t got = zip_fread(in.get(), chunk.data(), zip_uint64_t(chunk.size()));
            if (got < 0)
                return fail(error, QStringLiteral("entry \"%1\" is damaged: %2").arg(name, QString::fromUtf8(zip_file_strerror(in.get()))));
            if (got == 0)
                break;
            written += got;
            // Copying stops as soon as the data passes the declared size, so a header that
            // understates cannot push the total past its limit.
            if (written > declared)
                return fail(error, QStringLiteral("entry \"%1\" is longer than it says").arg(name));
            if (out.write(chunk.constData(), got) != got)
                return fail(error, QStringLiteral("\"%1\" cannot be written: %2").arg(name, out.errorString()));
        }
        if (written != declared)
            return fail(error, QStringLiteral("entry \"%1\" is shorter than it says").arg(name));
        if (!out.flush())
            return fail(error, QStringLiteral("\"%1\" cannot be written: %2").arg(name, out.errorString()));
        // Only completed files count towards the total.
        m_total += written;
        // Files get owner read and write and read for everyone else; any execute bit in the stored
        // mode gives execute to all three, and non-Unix entries (mode 0) get none.
        QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
        if (mode & (S_IXUSR | S_IXGRP | S_IXOTH))
            permissions |= QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
        out.setPermissions(permissions);
        return true;
    }

    zip_t* m_zip;
    QString m_root;
    UpdaterArchive::Limits m_limits;
    qint64 m_total = 0;
};

} // namespace

QByteArray UpdaterArchive::releasePublicKey()
{
    return QByteArray(reinterpret_cast<const char*>(kReleaseKey), int(sizeof kReleaseKey));
}

QString UpdaterArchive::entryNameProblem(const QString& name)
{
    // A lone slash would otherwise become an empty folder name.
    if (name.isEmpty() || name == QLatin1String("/"))
        return QStringLiteral("an empty name");
    if (name.size() > kMaxNameLength)
        return QStringLiteral("a name too long");
    if (name.startsWith(QLatin1Char('/')))
        return QStringLiteral("an absolute name");
    if (name.contains(QLatin1Char('\\')))
        return QStringLiteral("a backslash in the name");
    // "C:/x" and "a:b" both count as drive letters (colon second); "ab:c" is a colon in the name.
    if (name.contains(QLatin1Char(':')))
        return name.size() >= 2 && name[1] == QLatin1Char(':') ? QStringLiteral("a drive letter")
                                                             : QStringLiteral("a colon in the name");
    for (const QChar c : name)
        if (c.unicode() < 0x20 || c.unicode() == 0x7f || c == QChar::ReplacementCharacter)
            return QStringLiteral("a control character in the name");
    // One trailing slash marks a folder and is dropped; "dir/" passes, but "dir//" or "a//b"
    // leaves an empty part.
    const QString body = name.endsWith(QLatin1Char('/')) ? name.chopped(1) : name;
    const QStringList parts = body.split(QLatin1Char('/'), Qt::KeepEmptyParts);
    for (const QString& part : parts) {
        if (part == QLatin1String(".."))
            return QStringLiteral("a \"..\" in the name");
        if (part.isEmpty() || part == QLatin1String("."))
            return QStringLiteral("an empty part in the name");
    }
    return QString();
}

std::optional<QByteArray> UpdaterArchive::parseSignature(const QByteArray& served)
{
    // Exactly 64 bytes is taken as a raw signature; Base64 of 64 bytes is 88 characters, so the
    // two forms cannot be confused.
    if (served.size() == 64)
        return served;
    const QByteArray text = served.trimmed();
    // Text longer than any Base64 form of a signature is refused before decoding.
    if (text.size() > 128)
        return std::nullopt;
    const auto decoded = QByteArray::fromBase64Encoding(text, QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded || decoded.decoded.size() != 64)
        return std::nullopt;
    return decoded.decoded;
}

bool UpdaterArchive::verifySignature(const QByteArray& archive, const QByteArray& signature,
                                     const QByteArray& publicKey)
{
    // Ed25519 signatures are 64 bytes and raw public keys 32.
    if (signature.size() != 64 || publicKey.size() != 32)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(
        EVP_PKEY_new_raw_public_key(EVP_PKEY_ED25519, nullptr,
                                    reinterpret_cast<const unsigned char*>(publicKey.constData()), 32),
        &EVP_PKEY_free);
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // Ed25519 is verified in one pass over the whole message, so the init takes no digest and the
    // check is a single EVP_DigestVerify.
    if (!key || !context || EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()),
                            reinterpret_cast<const unsigned char*>(archive.constData()),
                            size_t(archive.size()))
        == 1;
}

bool UpdaterArchive::extract(const QByteArray& archive, const QString& outDir, const Limits& limits,
                             QString* error)
{
    // The root is made canonical once, so insideRoot compares resolved paths; a missing folder
    // gives an empty root.
    const QString root = QFileInfo(outDir).canonicalFilePath();
    if (root.isEmpty()) {
        if (error)
            *error = QStringLiteral("the unpack folder is missing");
        return false;
    }
    zip_error_t zipError;
    zip_error_init(&zipError);
    // With freep 0 the buffer is not copied or freed: the archive bytes must stay alive until the
    // zip is discarded, which happens before this function returns.
    zip_source_t* source = zip_source_buffer_create(archive.constData(), zip_uint64_t(archive.size()), 0, &zipError);
    std::unique_ptr<zip_t, ZipCloser> zip;
    if (source) {
        // ZIP_CHECKCONS has libzip check the archive's directories against each other on opening.
        zip.reset(zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &zipError));
        if (!zip)
            zip_source_free(source);
    }
    if (!zip) {
        if (error)
            *error = QStringLiteral("the archive cannot be opened (error %1)").arg(zip_error_code_zip(&zipError));
        zip_error_fini(&zipError);
        return false;
    }
    zip_error_fini(&zipError);
    if (!Extraction(zip.get(), root, limits).run(error)) {
        // Every entry of the unpack folder is removed, so a half-written update is not left
        // behind.
        emptyFolder(root);
        return false;
    }
    return true;
}
