#include "Platform/Files/FolderWalker.h"

#include "Platform/ExtendedAttributes/ExtendedAttributes.h"

#include <QFile>

#include <condition_variable>
#include <cerrno>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <thread>
#include <unistd.h>
#include <vector>

namespace platform {

namespace {

bool isSkipped(const char *name, const FolderWalker::Options &options)
{
    return name[0] == '.' && (options.skipHidden || name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// The entry of an open folder as visit sees it; nullopt when it vanished or cannot be examined.
// *isLink tells whether the entry itself is a symbolic link.
std::optional<FolderWalker::Entry> examine(int descriptor, const char *name, const QString &prefix,
                                           const FolderWalker::Options &options, bool *isLink)
{
    std::optional<FileFacts> facts = FileFacts::atEntry(descriptor, name, false);
    if (!facts)
        return std::nullopt;
    *isLink = facts->isSymbolicLink;
    if (*isLink && options.followLinksToFiles) {
        if (std::optional<FileFacts> target = FileFacts::atEntry(descriptor, name, true))
            facts = target;
    }
    FolderWalker::Entry entry{prefix + QFile::decodeName(name), *facts, {}};
    if (!options.attributeNames.isEmpty() && !entry.facts.isDirectory)
        entry.attributes = ExtendedAttributes::readEachAt(descriptor, name, entry.path, options.attributeNames);
    return entry;
}

QString prefixOf(const QString &folderPath)
{
    return folderPath.endsWith(QLatin1Char('/')) ? folderPath : folderPath + QLatin1Char('/');
}

// The entry leads into a folder the walk enters.
bool entersFolder(const FolderWalker::Entry &entry, bool wasLink, quint64 device, const FolderWalker::Options &options)
{
    return options.descend && !wasLink && entry.facts.isDirectory && (!options.sameDevice || entry.facts.device == device);
}

// What both walks hand their entries and unreadable folders to.
class WalkReceivers
{
protected:
    WalkReceivers(const FolderWalker::Options &options,
                  const std::function<FolderWalker::Step(const FolderWalker::Entry &)> &visit,
                  const std::function<void(const QString &, int)> &unreadable)
        : m_options(options), m_visit(visit), m_unreadable(unreadable)
    {
    }

    void reportUnreadable(const QString &path, int error)
    {
        if (m_unreadable)
            m_unreadable(path, error);
    }

    const FolderWalker::Options &m_options;
    const std::function<FolderWalker::Step(const FolderWalker::Entry &)> &m_visit;
    const std::function<void(const QString &, int)> &m_unreadable;
};

class Walk : private WalkReceivers
{
public:
    Walk(const FolderWalker::Options &options, const std::function<FolderWalker::Step(const FolderWalker::Entry &)> &visit,
         const std::function<void(const QString &, int)> &unreadable)
        : WalkReceivers(options, visit, unreadable)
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
        const QString prefix = prefixOf(folderPath);
        bool go = true;
        while (go) {
            errno = 0;
            const struct dirent *entry = ::readdir(folder);
            if (!entry)
                break;
            const char *name = entry->d_name;
            if (isSkipped(name, m_options))
                continue;
            bool isLink = false;
            const std::optional<FolderWalker::Entry> item = examine(descriptor, name, prefix, m_options, &isLink);
            if (!item)
                continue;
            if (m_visit(*item) == FolderWalker::Step::Stop) {
                go = false;
                break;
            }
            if (!entersFolder(*item, isLink, device, m_options))
                continue;
            const int child = ::openat(descriptor, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                reportUnreadable(item->path, errno);
                continue;
            }
            go = walkFolder(child, item->path, device);
        }
        ::closedir(folder);
        return go;
    }
};

// The entries of one folder, read on a worker, with the listings of the folders it leads into.
struct Listing
{
    struct Item
    {
        FolderWalker::Entry entry;
        std::unique_ptr<Listing> child; // the folder the entry leads into
        int openError = 0;              // it leads into a folder that could not be opened
    };
    std::vector<Item> items;
    int readError = 0; // the folder was opened but cannot be read
    bool ready = false;
};

// Reads folders on a few threads, the ones the caller will visit first first, while the caller
// visits the entries read so far in walk order.
class ParallelWalk : private WalkReceivers
{
public:
    ParallelWalk(const FolderWalker::Options &options,
                 const std::function<FolderWalker::Step(const FolderWalker::Entry &)> &visit,
                 const std::function<void(const QString &, int)> &unreadable)
        : WalkReceivers(options, visit, unreadable)
    {
    }

    ~ParallelWalk() { finish(); }

    // Takes ownership of descriptor. false when the walk was stopped.
    bool walk(int descriptor, const QString &folderPath, quint64 device)
    {
        m_device = device;
        Listing top;
        m_jobs.push_back({descriptor, folderPath, &top});
        for (int index = 0; index < m_options.threads; ++index)
            m_workers.emplace_back([this] { work(); });
        const bool finished = visitListing(top, folderPath);
        // The workers may still be filling listings below top after a stop.
        finish();
        return finished;
    }

private:
    struct Job
    {
        int descriptor;
        QString path;
        Listing *listing;
    };

    // Folders opened and waiting for a worker; beyond this a worker reads the folder itself at
    // once, so a folder of many folders cannot use up the descriptors.
    static constexpr int maximumWaitingFolders = 256;

    bool visitListing(Listing &listing, const QString &folderPath)
    {
        {
            std::unique_lock lock(m_mutex);
            m_done.wait(lock, [&] { return listing.ready; });
        }
        if (listing.readError != 0)
            reportUnreadable(folderPath, listing.readError);
        for (Listing::Item &item : listing.items) {
            if (m_visit(item.entry) == FolderWalker::Step::Stop) {
                stop();
                return false;
            }
            if (item.openError != 0)
                reportUnreadable(item.entry.path, item.openError);
            else if (item.child && !visitListing(*item.child, item.entry.path))
                return false;
            // What was visited is not needed any more.
            item.child.reset();
            item.entry = {};
        }
        return true;
    }

    void finish()
    {
        stop();
        for (std::thread &worker : m_workers)
            worker.join();
        m_workers.clear();
        // Jobs nobody took keep their folders open.
        for (const Job &job : m_jobs)
            ::close(job.descriptor);
        m_jobs.clear();
    }

    void stop()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_wake.notify_all();
    }

    void work()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_wake.wait(lock, [this] { return m_stopping || !m_jobs.empty(); });
            if (m_stopping)
                return;
            // The most recently added job first: the children of a folder are added last
            // one first, so the walk reads folders in about the order they are visited.
            Job job = std::move(m_jobs.back());
            m_jobs.pop_back();
            lock.unlock();
            std::vector<Job> children;
            read(job, children);
            lock.lock();
            job.listing->ready = true;
            for (auto child = children.rbegin(); child != children.rend(); ++child)
                m_jobs.push_back(std::move(*child));
            m_done.notify_all();
            if (!children.empty())
                m_wake.notify_all();
        }
    }

    bool stopping()
    {
        const std::lock_guard lock(m_mutex);
        return m_stopping;
    }

    // Reads the job's folder into its listing; the folders it leads into become new jobs or,
    // when too many wait, are read here and now.
    void read(const Job &job, std::vector<Job> &children)
    {
        DIR *folder = ::fdopendir(job.descriptor);
        if (!folder) {
            job.listing->readError = errno;
            ::close(job.descriptor);
            return;
        }
        const QString prefix = prefixOf(job.path);
        while (const struct dirent *entry = ::readdir(folder)) {
            const char *name = entry->d_name;
            if (isSkipped(name, m_options))
                continue;
            bool isLink = false;
            std::optional<FolderWalker::Entry> item = examine(job.descriptor, name, prefix, m_options, &isLink);
            if (!item)
                continue;
            Listing::Item &added = job.listing->items.emplace_back(Listing::Item{std::move(*item), nullptr, 0});
            if (!entersFolder(added.entry, isLink, m_device, m_options))
                continue;
            const int child = ::openat(job.descriptor, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0) {
                added.openError = errno;
                continue;
            }
            added.child = std::make_unique<Listing>();
            children.push_back({child, added.entry.path, added.child.get()});
        }
        ::closedir(folder);
        if (children.size() + waitingJobs() <= size_t(maximumWaitingFolders))
            return;
        // Too many open folders waiting: read these here, one after the other.
        for (Job &child : children)
            readNow(child);
        children.clear();
    }

    // Reads the job's folder and everything below it on this thread. The caller marks the
    // listing that holds it ready, which is what the visiting thread waits for.
    void readNow(Job &job)
    {
        if (stopping()) {
            ::close(job.descriptor);
            return;
        }
        std::vector<Job> children;
        read(job, children);
        for (Job &child : children)
            readNow(child);
        const std::lock_guard lock(m_mutex);
        job.listing->ready = true;
    }

    size_t waitingJobs()
    {
        const std::lock_guard lock(m_mutex);
        return m_jobs.size();
    }

    quint64 m_device = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake; // jobs or the end for the workers
    std::condition_variable m_done; // listings ready for the caller
    std::deque<Job> m_jobs;
    bool m_stopping = false;
    std::vector<std::thread> m_workers;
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
    const quint64 device = top ? top->device : 0;
    bool finished;
    if (options.threads > 1 && options.descend) {
        ParallelWalk walk(options, visit, unreadable);
        finished = walk.walk(descriptor, folder, device);
    } else {
        Walk walk(options, visit, unreadable);
        finished = walk.walkFolder(descriptor, folder, device);
    }
    if (stopped)
        *stopped = !finished;
    return true;
}

} // namespace platform
