// A folder where writes fail as on a full disk, for the tests of failed saves: a small tmpfs mounted
// on a scratch folder and filled to the last block where the test may mount one (as root), else a
// plain folder and a file-size limit (RLIMIT_FSIZE) of 0 while it is "full", so that every write
// fails with EFBIG (SIGXFSZ ignored, as the program does). Files placed before fill() stay readable.
#pragma once

#include "base/AtomicFile.h"  // ignoreFileSizeSignal

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

#include <fcntl.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <unistd.h>

namespace test_support {

class FullFileSystem {
public:
    explicit FullFileSystem(std::filesystem::path folder) : folder_(std::move(folder))
    {
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
        mounted_ = ::mount("tmpfs", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=256k,mode=0755") == 0;
        ignoreFileSizeSignal();
    }
    ~FullFileSystem()
    {
        unfill();
        if (mounted_)
            ::umount2(folder_.c_str(), MNT_DETACH);
        std::error_code ec;
        std::filesystem::remove_all(folder_, ec);
    }
    FullFileSystem(const FullFileSystem&) = delete;
    FullFileSystem& operator=(const FullFileSystem&) = delete;

    const std::filesystem::path& folder() const { return folder_; }
    bool mounted() const { return mounted_; }   // a real full file system, not the size limit
    // The errno a write into the full folder fails with.
    int expectedError() const { return mounted_ ? ENOSPC : EFBIG; }

    // A file in the folder, written while there is room.
    void place(const std::string& name, std::string_view content) const
    {
        const int fd = ::open((folder_ / name).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(fd, content.data(), content.size());
            ::close(fd);
        }
    }

    // From here on every write into the folder fails.
    void fill()
    {
        if (filled_)
            return;
        filled_ = true;
        if (mounted_) {
            const int fd = ::open((folder_ / ".filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            static const char block[4096] = {};
            while (fd >= 0 && ::write(fd, block, sizeof block) > 0) {
            }
            // The last partial page too: byte by byte until the file system refuses.
            while (fd >= 0 && ::write(fd, block, 1) > 0) {
            }
            if (fd >= 0)
                ::close(fd);
            return;
        }
        ::getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit none = saved_;
        none.rlim_cur = 0;
        ::setrlimit(RLIMIT_FSIZE, &none);
    }

    void unfill()
    {
        if (!filled_)
            return;
        filled_ = false;
        if (mounted_)
            ::unlink((folder_ / ".filler").c_str());
        else
            ::setrlimit(RLIMIT_FSIZE, &saved_);
    }

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    bool filled_ = false;
    rlimit saved_ {};
};

} // namespace test_support
