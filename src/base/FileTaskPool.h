// Whole-file reads in the background: a caller names a file early (load), a thread of
// its own reads it, and the consumer later takes the bytes (contentOf, which waits for
// a running read) and drops them (release). Paths that were not regular files are kept
// in missingFiles for the start-up report.
#pragma once

#include <cstdint>
#include <future>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "threads/ThreadStart.h"  // TaskResult

struct FileContent
{
    std::uint8_t status = 2;  // 0 read (data may be empty); 1 read failed; 2 not a regular file
    std::vector<char> data;
};

// Keys are exact path texts; callers pass the canonical paths of AppDirectories::resolve.
class FileTaskPool
{
public:
    FileTaskPool() = default;
    FileTaskPool(const FileTaskPool&) = delete;
    FileTaskPool& operator=(const FileTaskPool&) = delete;
    // Waits for every started read.
    virtual ~FileTaskPool();

    // Starts (or restarts) the read; false for an empty text or a path that is not a
    // regular file (then recorded in missingFiles).
    bool load(const std::string& path);
    // The content, reading it first when unknown and waiting for a running read. The
    // reference stays valid until the path is loaded again, released or the pool dies.
    const FileContent& contentOf(const std::string& path);
    // Drops the content after waiting for a running read.
    void release(const std::string& path);
    bool isKnown(const std::string& path);
    // False when unknown; otherwise waits for a pending read and answers true.
    bool waitFor(const std::string& path);
    // Moves every finished read into the contents.
    void reap();

    // Every path load refused, in call order, duplicates kept.
    std::vector<std::string> missingFiles() const;

private:
    std::mutex pendingMutex_;
    std::mutex contentsMutex_;
    std::unordered_map<std::string, TaskResult<FileContent>> pending_;
    std::unordered_map<std::string, FileContent> contents_;
    mutable std::mutex missingMutex_;
    std::vector<std::string> missingFiles_;
};

// The body of one read.
FileContent readFile(const std::string& path);

// Starts the read of the user Cache directory's "PipelineCache.bin" in the process's pool when it
// exists (true and nothing started otherwise).
bool checkPipelineCacheFile(FileTaskPool& pool);
