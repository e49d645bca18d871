/*
 * Reads the test vectors from a JSON file in the source tree, anew on each call, and decodes their
 * hex strings; a file that fails to open or parse gives empty values.
 */
#include "tests/Tessellaray/Core/EncryptionVectors.h"

#include "tests/Support/TestEnvironment.h"

#include <QFile>
#include <QJsonDocument>

namespace tl::test {

QJsonObject encryptionVectors()
{
    QFile file(sourceDir() + QStringLiteral("/data/encryption-vectors.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object();
}

QByteArray vectorBytes(const QJsonValue &hex)
{
    return QByteArray::fromHex(hex.toString().toLatin1());
}

QString vectorPassword()
{
    return encryptionVectors().value(QStringLiteral("password")).toString();
}

} // namespace tl::test
