#include "base/AtomicFile.h"

#include "base/Logging.h"        // logCategoryApp
#include "base/Notifications.h"  // addNotification

#include <QLoggingCategory>  // qCWarning
#include <QString>

#include <cerrno>        // errno
#include <csignal>       // sigaction, SIGXFSZ
#include <cstdlib>       // mkostemp
#include <algorithm>     // std::all_of
#include <cstring>       // std::strncmp
#include <ctime>         // clock_gettime: when this save began
#include <filesystem>    // create_directories, path pieces
#include <fstream>       // /proc/self/status
#include <system_error>  // the system's error texts
#include <vector>        // the link text

#include <dirent.h>      // the folder's entries: stale temporaries
#include <fcntl.h>       // open, O_CLOEXEC
#include <sys/file.h>    // flock: a temporary still being written
#include <sys/stat.h>    // lstat, fchmod
#include <unistd.h>      // write, fsync, close, readlink, rename, unlink

namespace fs = std::filesystem;

namespace {

// Links followed before the chain counts as a loop (the kernel's own limit).
constexpr int kMaxLinkHops = 40;
// Room left in a file name for the temporary's prefix and suffix (NAME_MAX is 255).
constexpr std::size_t kMaxNameInTemporary = 200;
// What tells this program's temporaries from a user's files beside the target: ".NAME" then this
// marker then mkostemp's six letters or digits. A user's ".NAME.backup" or ".NAME.notes1" is never
// one (the earlier ".NAME.XXXXXX" could not be told from them, so such leftovers stay).
constexpr std::string_view kTemporaryMarker = ".quorvin-save-";

FileWriteResult failure(std::string path, int error)
{
    FileWriteResult result;
    result.error = error != 0 ? error : EIO;
    result.path = std::move(path);
    return result;
}

// The file a path finally names: symbolic links replaced by their targets (relative ones read
// against the link's folder). A missing last link target is the file to create.
bool resolveLinks(const std::string& path, std::string& resolved, int& error)
{
    std::string current = path;
    for (int hop = 0; hop <= kMaxLinkHops; ++hop) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno != ENOENT) {
                error = errno;
                return false;
            }
            resolved = current;   // a new file (or a missing folder, reported by the write)
            return true;
        }
        if (!S_ISLNK(st.st_mode)) {
            resolved = current;
            return true;
        }
        std::vector<char> text(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t length = ::readlink(current.c_str(), text.data(), text.size());
        if (length < 0) {
            error = errno;
            return false;
        }
        if (static_cast<std::size_t>(length) >= text.size()) {   // changed while read: try again
            continue;
        }
        const fs::path target(std::string(text.data(), static_cast<std::size_t>(length)));
        current = target.is_absolute() ? target.string() : (fs::path(current).parent_path() / target).string();
    }
    error = ELOOP;
    return false;
}

// 0666 less the process's umask, read without changing it (umask(2) would, for every thread).
mode_t newFileMode()
{
    std::ifstream status("/proc/self/status");
    for (std::string line; std::getline(status, line);)
        if (std::strncmp(line.c_str(), "Umask:", 6) == 0)
            return static_cast<mode_t>(0666 & ~std::stoul(line.substr(6), nullptr, 8));
    return 0644;
}

bool writeAll(int fd, std::string_view bytes, int& error)
{
    const char* data = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        // Linux writes at most about 2 GiB per call; the loop takes the rest.
        const ssize_t written = ::write(fd, data, left < (std::size_t{1} << 30) ? left : (std::size_t{1} << 30));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            return false;
        }
        if (written == 0) {
            error = EIO;
            return false;
        }
        data += written;
        left -= static_cast<std::size_t>(written);
    }
    return true;
}

// A rename is durable once the folder's entry is on disk too; a folder that cannot be synced
// (some file systems refuse) leaves the new file in place all the same.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    (void)::fsync(fd);
    ::close(fd);
}

// Whether `entry` is a name mkostemp made from `prefix` (".NAME" and the marker): the prefix and
// then exactly six letters or digits, nothing else.
bool isTemporaryName(std::string_view entry, std::string_view prefix)
{
    if (entry.size() != prefix.size() + 6 || entry.substr(0, prefix.size()) != prefix)
        return false;
    return std::all_of(entry.begin() + static_cast<std::ptrdiff_t>(prefix.size()), entry.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// Removes this program's temporaries of one file name that a killed save left behind. Only an
// entry of exactly the temporary's pattern, a regular file of this user, last changed before
// `started` (by a margin) and locked by no live writer is removed: a writer holds a lock on its temporary
// until the rename, and the kernel drops the lock of a process that died. Anything else stays.
void removeStaleTemporaries(const std::string& folder, const std::string& prefix, const struct timespec& started)
{
    DIR* dir = ::opendir(folder.c_str());
    if (dir == nullptr)
        return;
    const int folderFd = ::dirfd(dir);
    // Two seconds before this save's start: a writer that has just made its temporary and not yet
    // locked it is never taken for a dead one.
    const auto beforeStart = [&started](const struct stat& st) { return st.st_mtim.tv_sec + 2 < started.tv_sec; };
    while (const dirent* entry = ::readdir(dir)) {
        if (!isTemporaryName(entry->d_name, prefix))
            continue;
        struct stat st {};
        // Looked at before it is opened, so that no link, device or pipe is ever opened.
        if (::fstatat(folderFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 || !S_ISREG(st.st_mode)
            || st.st_uid != ::geteuid() || !beforeStart(st))
            continue;
        const int fd = ::openat(folderFd, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        const bool same = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && beforeStart(st);
        if (same && ::flock(fd, LOCK_EX | LOCK_NB) == 0)
            (void)::unlinkat(folderFd, entry->d_name, 0);
        ::close(fd);   // drops the lock
    }
    ::closedir(dir);
}

} // namespace

std::string FileWriteResult::message() const
{
    if (ok)
        return {};
    const std::string reason = error == EINVAL ? std::string("not a regular file")
                                               : std::error_code(error, std::generic_category()).message();
    return path + ": " + reason;
}

FileWriteResult writeFileAtomically(const std::string& path, std::string_view bytes, const FileWriteOptions& options)
{
    if (path.empty())
        return failure(path, ENOENT);
    struct timespec started {};
    ::clock_gettime(CLOCK_REALTIME, &started);
    std::string target;
    int error = 0;
    if (!resolveLinks(path, target, error))
        return failure(path, error);

    const fs::path targetPath(target);
    const std::string folder = targetPath.has_parent_path() ? targetPath.parent_path().string() : std::string(".");
    if (options.createFolders && targetPath.has_parent_path()) {
        std::error_code ec;
        fs::create_directories(targetPath.parent_path(), ec);
        if (ec)
            return failure(path, ec.value());
    }

    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode))
        return failure(path, EISDIR);
    if (exists && !S_ISREG(old.st_mode))
        return failure(path, EINVAL);   // a device or pipe is never replaced by a file
    // A file its owner made read-only is not replaced behind their back, although the folder
    // would allow the rename.
    if (exists && ::access(target.c_str(), W_OK) != 0)
        return failure(path, errno);

    std::string name = targetPath.filename().string();
    if (name.size() > kMaxNameInTemporary)
        name.resize(kMaxNameInTemporary);
    // A save killed before its rename left its temporary; this save removes it, first, so that
    // its room on the disk is free for the new one.
    const std::string prefix = "." + name + std::string(kTemporaryMarker);
    removeStaleTemporaries(folder, prefix, started);
    std::string temporary = (fs::path(folder) / (prefix + "XXXXXX")).string();
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failure(path, errno);
    // The mark of a write in progress, held until the rename (or the process's death): the
    // duplicate keeps the lock past the checked close of `fd`.
    (void)::flock(fd, LOCK_EX);
    const int lockHolder = ::dup(fd);

    bool written = true;
    if (exists) {
        // The owner first: changing it clears set-id bits, which the mode then restores.
        if (old.st_uid != ::geteuid() || old.st_gid != ::getegid())
            (void)::fchown(fd, old.st_uid, old.st_gid);
        written = ::fchmod(fd, old.st_mode & 07777) == 0;
    } else {
        written = ::fchmod(fd, newFileMode()) == 0;
    }
    if (!written)
        error = errno;
    written = written && writeAll(fd, bytes, error);
    if (written && ::fsync(fd) != 0) {
        error = errno;
        written = false;
    }
    // close reports what a network file system kept until now; EINTR leaves the descriptor closed.
    if (::close(fd) != 0 && errno != EINTR && written) {
        error = errno;
        written = false;
    }
    if (written && ::rename(temporary.c_str(), target.c_str()) != 0) {
        error = errno;
        written = false;
    }
    if (!written)
        ::unlink(temporary.c_str());
    if (lockHolder >= 0)
        ::close(lockHolder);
    if (!written)
        return failure(path, error);
    syncFolder(folder);
    FileWriteResult result;
    result.ok = true;
    result.path = path;
    return result;
}

void ignoreFileSizeSignal()
{
    struct sigaction action {};
    action.sa_handler = SIG_IGN;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGXFSZ, &action, nullptr);
}

void logWriteFailure(const FileWriteResult& result)
{
    qCWarning(logCategoryApp()).noquote() << "Failed to write file:" << QString::fromStdString(result.message());
}

void reportWriteFailure(const FileWriteResult& result, const char* headline, bool notify, std::uint32_t durationMs)
{
    logWriteFailure(result);
    if (!notify)
        return;
    Toast toast;
    toast.text = std::string(headline) + "\n" + result.message();
    toast.type = ToastType::Error;
    toast.durationMs = durationMs;
    if (durationMs == 0)
        toast.flags = kToastSticky;
    addNotification(std::move(toast));
}

void reportSaveFailure(const FileWriteResult& result, bool notify)
{
    reportWriteFailure(result, "File could not be saved.", notify, 5000);
}
