/*
 * Reads whole files on background tasks and hands their bytes to consumers by path. A path moves
 * from a pending future to stored content: load starts the task, reap collects finished results,
 * and contentOf and release wait for the path first and then reap. The tasks touch none of the
 * pool's members, so waiting for one with the pool's mutexes held cannot deadlock. The refused
 * paths have a mutex of their own.
 */
#include "base/FileTaskPool.h"

#include "base/AppDirectories.h"  // isRegularFile, appDirectories
#include "threads/ThreadStart.h"  // startTask

#include <chrono>
#include <cstdio>

namespace {

const FileContent& emptyContent()
{
    static const FileContent empty{2, {}};
    return empty;
}

bool isReady(const TaskResult<FileContent>& future)
{
    return future.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
}

} // namespace

FileContent readFile(const std::string& path)
{
    if (!isRegularFile(path))
        return {2, {}};
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return {1, {}};
    FileContent content{0, {}};
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0)
        size = std::ftell(file);
    if (size > 0 && std::fseek(file, 0, SEEK_SET) == 0) {
        content.data.resize(static_cast<std::size_t>(size));
        // If 100 bytes were measured but 60 arrive, the result is status 1 with no data; a file of
        // size 0 skips this block and stays status 0 with empty data.
        const std::size_t got = std::fread(content.data.data(), 1, content.data.size(), file);
        // A short read would hand zero-filled bytes on as the file: report it instead.
        if (got != content.data.size()) {
            content.status = 1;
            content.data.clear();
        }
    }
    std::fclose(file);
    return content;
}

FileTaskPool::~FileTaskPool()
{
    std::scoped_lock lock(pendingMutex_, contentsMutex_);
    for (auto& [path, future] : pending_)
        if (future.valid())
            future.wait();
    pending_.clear();
    contents_.clear();
}

bool FileTaskPool::load(const std::string& path)
{
    if (path.empty())
        return false;
    // Checked before the pool's locks are taken, so a refused path leaves an existing entry for it
    // untouched.
    if (!isRegularFile(path)) {
        std::lock_guard lock(missingMutex_);
        missingFiles_.push_back(path);
        return false;
    }
    std::scoped_lock lock(pendingMutex_, contentsMutex_);
    if (const auto it = pending_.find(path); it != pending_.end()) {
        if (it->second.valid())
            it->second.wait();  // an earlier read of the path is discarded once it ends
        pending_.erase(it);
    }
    // Old content must go too, or isKnown and contentOf could meet bytes from before the restart.
    contents_.erase(path);
    pending_.emplace(path, startValueTask([path] { return readFile(path); }));
    return true;
}

bool FileTaskPool::isKnown(const std::string& path)
{
    if (path.empty())
        return false;
    std::scoped_lock lock(pendingMutex_, contentsMutex_);
    return pending_.contains(path) || contents_.contains(path);
}

bool FileTaskPool::waitFor(const std::string& path)
{
    // isKnown locks both mutexes itself and they are not recursive, so it has to return before the
    // lock below.
    if (!isKnown(path))
        return false;
    std::lock_guard lock(pendingMutex_);
    if (const auto it = pending_.find(path); it != pending_.end() && it->second.valid())
        it->second.wait();
    return true;
}

void FileTaskPool::reap()
{
    std::scoped_lock lock(pendingMutex_, contentsMutex_);
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->second.valid() && isReady(it->second)) {
            // get() empties the future, so its entry is erased at once; unfinished reads stay for
            // a later call.
            contents_[it->first] = it->second.get();
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
}

const FileContent& FileTaskPool::contentOf(const std::string& path)
{
    // A refused path never becomes known, so each call with it tries load again and records it
    // again.
    if (!isKnown(path) && !load(path))
        return emptyContent();
    waitFor(path);
    reap();
    std::lock_guard lock(contentsMutex_);
    const auto it = contents_.find(path);
    return it == contents_.end() ? emptyContent() : it->second;
}

void FileTaskPool::release(const std::string& path)
{
    reap();
    if (waitFor(path)) {
        // A read that ended after the reap above is collected before the erase.
        reap();
        std::lock_guard lock(contentsMutex_);
        contents_.erase(path);
    }
}

std::vector<std::string> FileTaskPool::missingFiles() const
{
    std::lock_guard lock(missingMutex_);
    return missingFiles_;
}

bool checkPipelineCacheFile(FileTaskPool& pool)
{
    const std::string dir = appDirectories().userDirectory(DirectoryKind::Cache);
    if (dir.empty())
        return true;
    const std::string path = dir + "PipelineCache.bin";
    // Tested here first so that an absent cache, normal on a first start, does not land in
    // missingFiles.
    if (!isRegularFile(path))
        return true;
    return pool.load(path);
}
