#pragma once

#include "Platform/ExtendedAttributes/ExtendedAttributes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace tl::test {

// Writes a file (and its folders) and answers its path.
inline QString makeFile(const QString &path, const QByteArray &contents = QByteArrayLiteral("x"))
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(contents);
    return path;
}

} // namespace tl::test

// Skips the current test where the temporary folder keeps no user attributes.
#define TL_REQUIRE_ATTRIBUTES(path)                                                             \
    if (!platform::ExtendedAttributes::isSupported(path))                                       \
        QSKIP("the temporary folder's file system keeps no user attributes")
