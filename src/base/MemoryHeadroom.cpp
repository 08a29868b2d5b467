#include "base/MemoryHeadroom.h"

#include "base/FatalError.h"  // showFatalErrorFromAnyThread

#include <algorithm>  // std::min
#include <atomic>     // the mark of a large free
#include <cstdio>     // std::fputs
#include <cstdlib>    // std::abort, std::malloc
#include <cstring>    // std::strncmp
#include <fstream>    // /proc
#include <limits>     // UINT64_MAX
#include <new>        // std::set_new_handler
#include <string>

#include <malloc.h>        // malloc_trim
#include <fcntl.h>         // open
#include <unistd.h>        // pause, read, close
#include <sys/resource.h>  // getrlimit

namespace {

// "Key:   1234 kB" of a /proc file, in bytes; false when the key is missing.
bool procValue(const char* file, const char* key, std::uint64_t& bytes)
{
    std::ifstream in(file);
    const std::size_t length = std::strlen(key);
    for (std::string line; std::getline(in, line);)
        if (std::strncmp(line.c_str(), key, length) == 0) {
            bytes = std::strtoull(line.c_str() + length, nullptr, 10) * 1024;
            return true;
        }
    return false;
}

void* gReserve = nullptr;   // released by the handler for the last words

constexpr const char* kOutOfMemoryText = "Quorvin ran out of memory: an allocation failed and the program ends.";

void outOfMemory()
{
    // Other threads may fail meanwhile: one reports, the rest wait for the end.
    static std::atomic<bool> reporting{false};
    if (reporting.exchange(true))
        for (;;)
            pause();
    if (gReserve == nullptr) {
        std::fputs("Quorvin ran out of memory.\n", stderr);
        std::abort();
    }
    std::free(gReserve);
    gReserve = nullptr;
    // The box is shown before the end, as for the other fatal errors, so that the user learns
    // why the window goes.
    showFatalErrorFromAnyThread(kOutOfMemoryText);
    std::abort();
}

} // namespace

MemoryHeadroom memoryHeadroom()
{
    MemoryHeadroom headroom{std::numeric_limits<std::uint64_t>::max(), std::numeric_limits<std::uint64_t>::max()};
    std::uint64_t available = 0, swap = 0;
    if (procValue("/proc/meminfo", "MemAvailable:", available)) {
        (void)procValue("/proc/meminfo", "SwapFree:", swap);
        headroom.memory = available + swap;
    }
    rlimit limit {};
    std::uint64_t used = 0;
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && procValue("/proc/self/status", "VmSize:", used))
        headroom.addressSpace = limit.rlim_cur > used ? limit.rlim_cur - used : 0;
    return headroom;
}

std::uint64_t memoryHeadroomBytes()
{
    const MemoryHeadroom headroom = memoryHeadroom();
    return std::min(headroom.memory, headroom.addressSpace);
}

bool memoryFits(double bytes)
{
    return !(bytes > static_cast<double>(memoryHeadroomBytes()));
}

void installOutOfMemoryHandler()
{
    if (gReserve == nullptr)
        gReserve = std::malloc(std::size_t{8} << 20);
    std::set_new_handler(outOfMemory);
}

namespace {

// The kilobytes after `key` in a /proc file, read into a buffer on the stack with open and read:
// no allocation, as inside a signal handler. False when the file or key cannot be read.
bool procKilobytesNoAlloc(const char* file, const char* key, std::uint64_t& kilobytes)
{
    char text[4096];
    const int fd = ::open(file, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    const ssize_t length = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (length <= 0)
        return false;
    text[length] = '\0';
    const char* at = std::strstr(text, key);
    if (at == nullptr)
        return false;
    at += std::strlen(key);
    while (*at == ' ' || *at == '\t')
        ++at;
    kilobytes = 0;
    for (; *at >= '0' && *at <= '9'; ++at)
        kilobytes = kilobytes * 10 + static_cast<std::uint64_t>(*at - '0');
    return true;
}

bool memoryAllButSpent()
{
    constexpr std::uint64_t kShortKilobytes = 64 * 1024;
    rlimit limit {};
    std::uint64_t size = 0;
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY
        && procKilobytesNoAlloc("/proc/self/status", "VmSize:", size) && limit.rlim_cur / 1024 < size + kShortKilobytes)
        return true;
    std::uint64_t available = 0;
    return procKilobytesNoAlloc("/proc/meminfo", "MemAvailable:", available) && available < kShortKilobytes;
}

} // namespace

void reportOutOfMemoryIfShort()
{
    if (std::get_new_handler() == outOfMemory && memoryAllButSpent())
        outOfMemory();
}

namespace {
std::atomic<bool> largeFreeNoted{false};
}  // namespace

void noteLargeFree()
{
    largeFreeNoted.store(true, std::memory_order_relaxed);
}

void returnFreedMemoryIfNoted()
{
    if (!largeFreeNoted.exchange(false, std::memory_order_relaxed))
        return;
#if defined(__GLIBC__)
    (void)malloc_trim(0);
#endif
}
