#pragma once
// An Ed25519 key pair made for one test run, to sign archives the way a release
// is signed.

#include <QByteArray>

#include <memory>

class TestSigningKey {
public:
    TestSigningKey();
    ~TestSigningKey();

    QByteArray publicKey() const;           // 32 raw bytes
    QByteArray sign(const QByteArray& data) const; // 64 raw bytes

private:
    struct Key;
    std::unique_ptr<Key> m_key;
};
