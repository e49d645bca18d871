#pragma once

#include "Platform/Documents/Document.h"
#include "Platform/Documents/DocumentError.h"

#include <QDir>
#include <QFile>

// Writes the file in the folder; its path, or an empty string when it could not be written.
inline QString writeTestFile(const QString &folder, const QString &name, const QByteArray &content)
{
    const QString path = QDir(folder).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return QString();
    return path;
}

// A document of plain text, kept in one piece of data.
class TextDocument : public platform::Document
{
    Q_OBJECT

public:
    QString text;
    QString readType;

    bool readFromData(const QByteArray &data, const QString &type, platform::Error *) override
    {
        text = QString::fromUtf8(data);
        readType = type;
        return true;
    }

    QByteArray dataOfType(const QString &, platform::Error *) override { return text.toUtf8(); }
};

// Writes the first half of its text into the new file and then fails, as a writer that runs
// out of space would.
class FailingTextDocument : public TextDocument
{
    Q_OBJECT

public:
    bool giveError = true;
    // Its own words; none gives the standard text, which names the file it was writing.
    QString message = QStringLiteral("disk full");

    bool writeToURL(const QUrl &url, const QString &, SaveOperationType, const QUrl &,
                    platform::Error *error) override
    {
        QFile file(url.toLocalFile());
        if (file.open(QIODevice::WriteOnly))
            file.write(text.toUtf8().left(text.size() / 2));
        if (giveError && error)
            *error = platform::DocumentError::make(platform::DocumentError::FileWriteUnknown,
                                                   url.toLocalFile(), message);
        return false;
    }
};
