#include "Platform/Files/FolderWalker.h"

#include <QFile>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

class Walk
{
public:
    Walk(const FolderWalker::Options &options, const std::function<FolderWalker::Step(const FolderWalker::Entry &)> &visit,
         const std::function<void(const QString &, int)> &unreadable)
        : m_options(options), m_visit(visit), m_unreadable(unreadable)
    {
    }

    // Takes ownership of descriptor. false when the walk was stopped.
    bool walkFolder(int descriptor, const QString &folderPath, quint64 device)
    {
        DIR *folder = ::fdopendir(descriptor);
        if (!folder) {
            ::close(descriptor);
            reportUnreadable(folderPath, errno);
            return true;
        }
        const QString prefix = folderPath.endsWith(QLatin1Char('/')) ? folderPath : folderPath + QLatin1Char('/');
        bool go = true;
        while (go) {
            errno = 0;
            const struct dirent *entry = ::readdir(folder);
            if (!entry)
                break;
            const char *name = entry->d_name;
            if (name[0] == '.' && (m_options.skipHidden || name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
                continue;
            std::optional<FileFacts> facts = FileFacts::atEntry(descriptor, name, false);
            if (!facts)
                continue;
            const bool isLink = facts->isSymbolicLink;
            if (isLink && m_options.followLinksToFiles) {
                if (std::optional<FileFacts> target = FileFacts::atEntry(descriptor, name, true))
                    facts = target;
            }
            FolderWalker::Entry item{prefix + QFile::decodeName(name), *facts};
            if (m_visit(item) == FolderWalker::Step::Stop) {
                go = false;
                break;
            }
            if (!m_options.descend || isLink || !facts->isDirectory)
                continue;
            if (m_options.sameDevice && facts->device != device)
                continue;
            const int child = ::openat(descriptor, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                reportUnreadable(item.path, errno);
                continue;
            }
            go = walkFolder(child, item.path, device);
        }
        ::closedir(folder);
        return go;
    }

private:
    void reportUnreadable(const QString &path, int error)
    {
        if (m_unreadable)
            m_unreadable(path, error);
    }

    const FolderWalker::Options &m_options;
    const std::function<FolderWalker::Step(const FolderWalker::Entry &)> &m_visit;
    const std::function<void(const QString &, int)> &m_unreadable;
};

} // namespace

bool FolderWalker::walk(const QString &folder, const Options &options, const std::function<Step(const Entry &)> &visit,
                        const std::function<void(const QString &path, int error)> &unreadable, bool *stopped)
{
    if (stopped)
        *stopped = false;
    if (folder.isEmpty())
        return false;
    const int descriptor = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0)
        return false;
    const std::optional<FileFacts> top = FileFacts::atEntry(descriptor, "", false);
    Walk walk(options, visit, unreadable);
    const bool finished = walk.walkFolder(descriptor, folder, top ? top->device : 0);
    if (stopped)
        *stopped = !finished;
    return true;
}

} // namespace platform
