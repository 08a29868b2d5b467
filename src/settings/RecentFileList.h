// The recently opened files, most recent first, no two equal, at most `maxEntries`
// (1 … 50); mirrored to the settings group "RecentFiles".
#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

class RecentFileList
{
public:
    std::mutex mutex;                 // guards paths and maxEntries; taken before the store's syncMutex
    std::vector<std::string> paths;   // most recent first
    std::uint8_t maxEntries = 16;

    // Re-reads the file from disk and keeps, in stored order, the paths that exist.
    void load();
    // Writes "MaxEntries" and the paths, then flushes. The caller holds `mutex`.
    void save();
    // Removes every path and saves.
    void clear();
    // An existing path is made absolute and moved or inserted to the front; the list is
    // cut to maxEntries. A path that does not exist is not added. Takes `mutex`.
    void add(const std::string& path);
};
