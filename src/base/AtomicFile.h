// Writing a whole file so that the old one survives any failure: the bytes go to a fresh
// temporary file in the target's folder, every write and the sync to disk are checked, and only
// then is the temporary renamed over the target. Every file the program writes goes through here.
#pragma once

#include <cstdint>      // toast durations
#include <string>       // paths and messages
#include <string_view>  // the bytes

// What a write came to. On failure the target is unchanged and no temporary is left behind.
struct FileWriteResult
{
    bool ok = false;
    int error = 0;       // the system's error number (errno) of the failed step; 0 on success
    std::string path;    // the path given (for a symbolic link: the link, whose target was written)

    explicit operator bool() const { return ok; }
    // "PATH: REASON" (the system's text for `error`), empty on success: what a user is told.
    [[nodiscard]] std::string message() const;
};

struct FileWriteOptions
{
    bool createFolders = false;  // make the missing folders of the path first
};

// Replaces the file at `path` by `bytes`. A symbolic link is followed (also through a chain of
// links): the file it names is replaced and the link stays; an existing file keeps its
// permission bits (and owner, where the process may set it), a new one gets 0666 less the umask.
// The temporary has a unique name beside the target (".NAME.quorvin-save-" and six letters or
// digits), the data and the folder are synced, and a target that exists but is no regular file
// (a folder, a device) or may not be written is refused. Before writing, the temporaries of NAME
// that a killed save left (older than 2 s, of this user, locked by no writer) are removed; no
// other file is. Any thread; two writers of one path at once leave one of the two contents, never a mix.
// With SIGXFSZ ignored (ignoreFileSizeSignal) a file-size limit is a failure with EFBIG.
[[nodiscard]] FileWriteResult writeFileAtomically(const std::string& path, std::string_view bytes,
                                                  const FileWriteOptions& options = {});

// Sets SIGXFSZ to be ignored, so that a write over the file-size limit (RLIMIT_FSIZE) fails with
// EFBIG, which the writer reports, instead of ending the process. Called once at start-up.
void ignoreFileSizeSignal();

// The warning "Failed to write file: PATH: REASON" in the log: the whole report of a write the
// user did not ask for (a cache, the layout). Any thread.
void logWriteFailure(const FileWriteResult& result);
// The report of a failed write the user asked for: logWriteFailure and, with `notify`, an Error
// toast of `headline` with "PATH: REASON" under it, shown for `durationMs` (0: until the user
// closes it). Any thread.
void reportWriteFailure(const FileWriteResult& result, const char* headline, bool notify, std::uint32_t durationMs);
// The same for a save: "File could not be saved." for 5000 ms.
void reportSaveFailure(const FileWriteResult& result, bool notify);
