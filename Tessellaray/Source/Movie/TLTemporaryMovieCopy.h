#pragma once

#include <QString>
#include <QStringList>

#include <memory>

// A copy of a movie file made for reading (a Windows Media file's streams, copied by the
// companion): every document whose edit list uses it holds it, including those it was pasted
// into, and the file goes when the last of them lets go. Main thread only.
class TLTemporaryMovieCopy
{
public:
    TLTemporaryMovieCopy(const TLTemporaryMovieCopy &) = delete;
    TLTemporaryMovieCopy &operator=(const TLTemporaryMovieCopy &) = delete;
    ~TLTemporaryMovieCopy();

    // Takes charge of the file at the path; a path already in charge answers its handle.
    static std::shared_ptr<TLTemporaryMovieCopy> adopt(const QString &path);
    // The handles of the copies still held among the paths, in their order.
    static QList<std::shared_ptr<TLTemporaryMovieCopy>> copiesAmong(const QStringList &paths);

    QString path() const { return m_path; }

private:
    explicit TLTemporaryMovieCopy(const QString &path);

    QString m_path;
};
