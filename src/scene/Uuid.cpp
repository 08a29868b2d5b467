#include "scene/Uuid.h"

#include <cstdint>
#include <fmt/format.h>
#include <mutex>
#include <random>

namespace {

// Documents are also created by file-loading workers outside the document list's lock, so the
// shared generator is guarded here rather than by its callers.
std::mutex gUuidMutex;

std::mt19937_64& uuidGenerator()
{
    static std::mt19937_64 generator = [] {
        std::random_device device("default");
        return std::mt19937_64(device());
    }();
    return generator;
}

}  // namespace

std::string makeUuid()
{
    std::uint64_t x;
    std::uint64_t y;
    {
        std::lock_guard lock(gUuidMutex);
        std::mt19937_64& generator = uuidGenerator();
        x = generator();
        y = generator();
    }
    const std::uint64_t timeLow = x >> 32;
    const std::uint64_t timeMid = (x >> 16) & 0xffffu;
    const std::uint64_t timeHiAndVersion = (x & 0xfffu) | 0x4000u;
    const std::uint64_t clockSeq = ((y >> 48) & 0x3fffu) | 0x8000u;
    const std::uint64_t node = y & 0xffffffffffffull;
    return fmt::format("{:08x}-{:04x}-{:04x}-{:04x}-{:012x}", timeLow, timeMid, timeHiAndVersion, clockSeq, node);
}
