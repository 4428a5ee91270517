/*
 * Turns a canvas layer into stored bytes and back. encodeLayer PNG-encodes the image, and encrypt
 * pads and ciphers it. decodeLayer runs decrypt, checks the PNG header's dimensions against a
 * limit, and only then lets OpenCV decode it. runCipher does the raw AES-256-ECB pass with
 * OpenSSL's padding switched off, so the padding is added and verified here. The key comes from
 * keyFromPassPhrase, which hashes the phrase passPhrase reads from QSettings.
 */
#include "engine/files/layercipher.h"

#include <QSettings>
#include <opencv2/imgcodecs.hpp>
#include <openssl/evp.h>

#include <memory>
#include <vector>

namespace layercipher {

const char* const PassPhraseSetting = "patchFile/layerPassPhrase";
const char* const DefaultPassPhrase = "vo_ren";

namespace {

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

void setError(QString* error, const QString& text)
{
    if (error)
        *error = text;
}

// ECB over whole blocks with the padding done here, so that the check of the
// padding on reading is ours and exact.
bool runCipher(bool encrypting, const QByteArray& in, const QByteArray& key, QByteArray& out)
{
    // Refuses before touching OpenSSL: the key must be exactly 32 bytes and the input a nonempty
    // multiple of 16, because padding is off.
    if (key.size() != KeySize || in.isEmpty() || in.size() % BlockSize != 0)
        return false;
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx)
        return false;
    const auto* k = reinterpret_cast<const unsigned char*>(key.constData());
    if (EVP_CipherInit_ex(ctx.get(), EVP_aes_256_ecb(), nullptr, k, nullptr, encrypting ? 1 : 0) != 1)
        return false;
    // With padding off, the final call adds no block, so the output length must equal the input
    // length, as checked below.
    EVP_CIPHER_CTX_set_padding(ctx.get(), 0);
    QByteArray result(in.size(), '\0');
    int written = 0;
    if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(result.data()), &written,
                         reinterpret_cast<const unsigned char*>(in.constData()), int(in.size())) != 1)
        return false;
    int tail = 0;
    if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(result.data()) + written, &tail) != 1)
        return false;
    if (written + tail != in.size())
        return false;
    out = result;
    return true;
}

quint32 bigEndian32(const QByteArray& data, int at)
{
    const auto* p = reinterpret_cast<const unsigned char*>(data.constData()) + at;
    return (quint32(p[0]) << 24) | (quint32(p[1]) << 16) | (quint32(p[2]) << 8) | quint32(p[3]);
}

} // namespace

QByteArray passPhrase()
{
    return QSettings().value(QLatin1String(PassPhraseSetting), QByteArray(DefaultPassPhrase)).toByteArray();
}

QByteArray keyFromPassPhrase(const QByteArray& phrase)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // Any digest size other than 32 yields an empty key, which runCipher and decrypt then reject.
    if (EVP_Digest(phrase.constData(), size_t(phrase.size()), digest, &size, EVP_sha256(), nullptr) != 1 ||
        size != KeySize)
        return {};
    return QByteArray(reinterpret_cast<const char*>(digest), int(size));
}

QByteArray encrypt(const QByteArray& plain, const QByteArray& key)
{
    // n is 1..16, never 0. A 20-byte input gets 12 bytes of value 12, and a 32-byte input gets a
    // whole extra block of sixteen 16s, so decrypt can always read the count from the last byte.
    const int n = BlockSize - int(plain.size() % BlockSize);
    QByteArray padded = plain;
    padded.append(n, char(n));
    QByteArray out;
    if (!runCipher(true, padded, key, out))
        return {};
    return out;
}

bool decrypt(const QByteArray& cipher, const QByteArray& key, QByteArray& plain, QString* error)
{
    if (key.size() != KeySize) {
        setError(error, QStringLiteral("the key is %1 bytes, not %2").arg(key.size()).arg(KeySize));
        return false;
    }
    if (cipher.isEmpty() || cipher.size() % BlockSize != 0) {
        setError(error, QStringLiteral("%1 bytes are not whole 16-byte blocks").arg(cipher.size()));
        return false;
    }
    QByteArray out;
    if (!runCipher(false, cipher, key, out)) {
        setError(error, QStringLiteral("the cipher failed"));
        return false;
    }
    // The last byte gives the pad length, and each of the last n bytes must equal n, or the data
    // is refused as damaged.
    const int n = static_cast<unsigned char>(out.back());
    bool padded = n >= 1 && n <= BlockSize;
    for (int i = 0; padded && i < n; ++i)
        padded = static_cast<unsigned char>(out[out.size() - 1 - i]) == n;
    if (!padded) {
        setError(error, QStringLiteral("the padding is damaged (wrong key or damaged file)"));
        return false;
    }
    out.chop(n);
    plain = out;
    return true;
}

bool encodeLayer(const cv::Mat& layer, const QByteArray& key, QByteArray& stored, QString* error)
{
    if (layer.empty() || layer.type() != CV_8UC3) {
        setError(error, QStringLiteral("the layer is empty or not an 8-bit three-channel image"));
        return false;
    }
    std::vector<uchar> png;
    bool encoded = false;
    // imencode may throw on an image it cannot handle, so an exception is treated like a false
    // return.
    try {
        encoded = cv::imencode(".png", layer, png);
    } catch (const cv::Exception&) {
        encoded = false;
    }
    if (!encoded) {
        setError(error, QStringLiteral("the layer could not be encoded"));
        return false;
    }
    QByteArray out = encrypt(QByteArray(reinterpret_cast<const char*>(png.data()), int(png.size())), key);
    if (out.isEmpty()) {
        setError(error, QStringLiteral("the layer could not be encrypted"));
        return false;
    }
    stored = out;
    return true;
}

bool decodeLayer(const QByteArray& stored, const QByteArray& key, const cv::Size& maxSize, cv::Mat& layer,
                 QString* error)
{
    QByteArray png;
    if (!decrypt(stored, key, png, error))
        return false;
    // The size in the PNG header is checked before anything is decoded.
    static const QByteArray signature("\x89PNG\r\n\x1a\n\0\0\0\x0dIHDR", 16);
    // 24 bytes cover the 16-byte signature plus the width at offset 16 and the height at offset
    // 20, both big-endian, which bigEndian32 reads.
    if (png.size() < 24 || !png.startsWith(signature)) {
        setError(error, QStringLiteral("the decrypted data is no PNG image"));
        return false;
    }
    const quint32 width = bigEndian32(png, 16);
    const quint32 height = bigEndian32(png, 20);
    // A zero dimension, or one beyond maxSize, is refused before imdecode allocates anything for
    // it.
    if (width == 0 || height == 0 || width > quint32(maxSize.width) || height > quint32(maxSize.height)) {
        setError(error, QStringLiteral("the image size %1 x %2 is out of range").arg(width).arg(height));
        return false;
    }
    cv::Mat decoded;
    try {
        // raw wraps png's bytes without copying, so png must stay alive until the decode is done.
        const cv::Mat raw(1, int(png.size()), CV_8UC1, png.data());
        decoded = cv::imdecode(raw, cv::IMREAD_UNCHANGED);
    } catch (const cv::Exception&) {
        decoded.release();
    }
    // IMREAD_UNCHANGED keeps the stored channel count, so a PNG with another channel layout is
    // refused rather than converted.
    if (decoded.empty() || decoded.type() != CV_8UC3) {
        setError(error, QStringLiteral("the image does not decode as an 8-bit three-channel picture"));
        return false;
    }
    layer = decoded;
    return true;
}

} // namespace layercipher
