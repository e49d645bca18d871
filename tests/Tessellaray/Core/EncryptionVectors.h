#pragma once

#include <QJsonObject>
#include <QString>

namespace tl::test {

// The stored forms in data/encryption-vectors.json, made outside the program by
// data/make-encryption-vectors.py.
QJsonObject encryptionVectors();
QByteArray vectorBytes(const QJsonValue &hex);
QString vectorPassword();

} // namespace tl::test
