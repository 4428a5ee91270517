#pragma once
// The stored form of the canvas layers in a patch folder: each layer is PNG data,
// padded to whole 16-byte blocks (n bytes of value n, n = 1..16) and encrypted
// block by block with AES-256 (ECB). The key is the SHA-256 digest of a pass
// phrase and is stored beside the layers in "ein.k". Patch folders of every
// version rely on this form, so it must not change.

#include <QByteArray>
#include <QString>
#include <opencv2/core.hpp>

namespace layercipher {

constexpr int KeySize = 32;
constexpr int BlockSize = 16;

// The pass phrase setting and its default.
extern const char* const PassPhraseSetting;
extern const char* const DefaultPassPhrase;

// The pass phrase from the application settings (the default when unset).
QByteArray passPhrase();
// SHA-256 of the phrase: the 32-byte key.
QByteArray keyFromPassPhrase(const QByteArray& phrase);

// Pads and encrypts; always at least one block. Empty result when the key is not
// 32 bytes or the cipher fails.
QByteArray encrypt(const QByteArray& plain, const QByteArray& key);
// Decrypts and strips the padding. False (plain untouched, *error set) when the
// key is not 32 bytes, the data is empty or not whole blocks, or the padding is
// not n bytes of value n with n in 1..16.
bool decrypt(const QByteArray& cipher, const QByteArray& key, QByteArray& plain, QString* error);

// A layer as stored: 8-bit three-channel PNG, encrypted. False for an empty or
// unencodable layer.
bool encodeLayer(const cv::Mat& layer, const QByteArray& key, QByteArray& stored, QString* error);
// The reverse; also checks that the picture is an 8-bit three-channel image no
// larger than maxSize. False (layer untouched) otherwise.
bool decodeLayer(const QByteArray& stored, const QByteArray& key, const cv::Size& maxSize, cv::Mat& layer,
                 QString* error);

} // namespace layercipher
