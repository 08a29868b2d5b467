// Large element pages: anonymous mappings aligned to 2 MiB with MADV_HUGEPAGE, so
// that the kernel (transparent huge pages in "madvise" mode, Debian's default) backs
// them with huge pages where it can.
#include "ecs/PageMemory.h"

#include <sys/mman.h>  // mmap, munmap, madvise

#include <cstdint>  // std::uintptr_t
#include <cstdio>   // std::fputs
#include <cstdlib>  // std::abort

namespace entt::internal {

namespace {
constexpr std::size_t alignment = std::size_t{2} << 20;
std::size_t roundUp(std::size_t bytes) noexcept { return (bytes + alignment - 1) & ~(alignment - 1); }
}  // namespace

void* allocateLargePage(std::size_t bytes) noexcept {
    const std::size_t size = roundUp(bytes);
    // Map one alignment more and trim both ends, so that the page starts on a 2 MiB boundary.
    void* raw = mmap(nullptr, size + alignment, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + alignment - 1) & ~(std::uintptr_t{alignment} - 1);
    if (aligned > start) munmap(raw, aligned - start);
    const std::uintptr_t end = start + size + alignment;
    if (end > aligned + size) munmap(reinterpret_cast<void*>(aligned + size), end - (aligned + size));
    void* page = reinterpret_cast<void*>(aligned);
    madvise(page, size, MADV_HUGEPAGE);  // a hint: refusal leaves normal pages
    return page;
}

void outOfMemory() noexcept {
    std::fputs("Quorvin: out of memory for a component storage\n", stderr);
    std::abort();
}

void releaseLargePage(void* page, std::size_t bytes) noexcept {
    if (page != nullptr) munmap(page, roundUp(bytes));
}

}  // namespace entt::internal
