#include "Tessellaray/Source/Movie/TLTemporaryMovieCopy.h"

#include <QFile>
#include <QHash>

namespace {

// Weak: the registry only finds copies, it never keeps one. Never destroyed, so that a copy
// let go of late at exit still finds it.
QHash<QString, std::weak_ptr<TLTemporaryMovieCopy>> &registry()
{
    static auto *copies = new QHash<QString, std::weak_ptr<TLTemporaryMovieCopy>>;
    return *copies;
}

} // namespace

TLTemporaryMovieCopy::TLTemporaryMovieCopy(const QString &path) : m_path(path) {}

TLTemporaryMovieCopy::~TLTemporaryMovieCopy()
{
    QFile::remove(m_path);
    auto &copies = registry();
    const auto found = copies.find(m_path);
    if (found != copies.end() && found->expired())
        copies.erase(found);
}

std::shared_ptr<TLTemporaryMovieCopy> TLTemporaryMovieCopy::adopt(const QString &path)
{
    if (path.isEmpty())
        return nullptr;
    if (std::shared_ptr<TLTemporaryMovieCopy> held = registry().value(path).lock())
        return held;
    std::shared_ptr<TLTemporaryMovieCopy> copy(new TLTemporaryMovieCopy(path));
    registry().insert(path, copy);
    return copy;
}

QList<std::shared_ptr<TLTemporaryMovieCopy>> TLTemporaryMovieCopy::copiesAmong(const QStringList &paths)
{
    QList<std::shared_ptr<TLTemporaryMovieCopy>> found;
    for (const QString &path : paths) {
        if (std::shared_ptr<TLTemporaryMovieCopy> held = registry().value(path).lock())
            found.append(held);
    }
    return found;
}
