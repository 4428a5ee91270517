/*
 * Makes a fresh Ed25519 key with OpenSSL when constructed, and hands out its raw public key and
 * one-shot signatures; if generation fails the key stays null and both give an empty array.
 */
#include "testsigningkey.h"

#include <openssl/evp.h>

struct TestSigningKey::Key {
    EVP_PKEY* pkey = nullptr;
    ~Key() { EVP_PKEY_free(pkey); }
};

TestSigningKey::TestSigningKey()
    : m_key(new Key)
{
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr);
    if (context && EVP_PKEY_keygen_init(context) == 1)
        EVP_PKEY_keygen(context, &m_key->pkey);
    EVP_PKEY_CTX_free(context);
}

TestSigningKey::~TestSigningKey() = default;

QByteArray TestSigningKey::publicKey() const
{
    // Ed25519 public keys are 32 raw bytes; a null key or a failed read gives an empty array.
    QByteArray key(32, 0);
    size_t length = 32;
    if (!m_key->pkey
        || EVP_PKEY_get_raw_public_key(m_key->pkey, reinterpret_cast<unsigned char*>(key.data()), &length) != 1)
        return QByteArray();
    return key;
}

QByteArray TestSigningKey::sign(const QByteArray& data) const
{
    QByteArray signature(64, 0);
    size_t length = 64;
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    // Ed25519 signs the whole data in one pass with no digest, hence the null digest and
    // EVP_DigestSign.
    const bool ok = context && m_key->pkey
        && EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key->pkey) == 1
        && EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &length,
                          reinterpret_cast<const unsigned char*>(data.constData()), size_t(data.size()))
            == 1;
    EVP_MD_CTX_free(context);
    return ok ? signature : QByteArray();
}
