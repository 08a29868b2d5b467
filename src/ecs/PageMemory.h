// Memory for the large element pages of component storages.
#pragma once

#include <cstddef>  // std::size_t
#include <memory>   // std::allocator
#include <utility>  // std::forward

namespace entt::internal {

// Pages of at least this many bytes are mapped directly, aligned to 2 MiB, and given
// back to the system as soon as a storage releases them.
inline constexpr std::size_t largePageBytes = std::size_t{2} << 20;

// Maps `bytes` (>= largePageBytes), aligned to 2 MiB; null when the system refuses.
void* allocateLargePage(std::size_t bytes) noexcept;
// Unmaps memory from allocateLargePage with the same byte count.
void releaseLargePage(void* page, std::size_t bytes) noexcept;

[[noreturn]] void outOfMemory() noexcept;  // reports and aborts

// Allocator for the packed arrays: large blocks are mapped like large pages (a
// vector of a million ids is given back whole when freed), small ones use the heap.
// The choice depends on the size alone, so deallocation finds the same path. A
// refused large mapping ends the program, as a refused heap allocation would.
template<typename T>
struct page_allocator {
    using value_type = T;
    page_allocator() noexcept = default;
    template<typename U>
    page_allocator(const page_allocator<U>&) noexcept {}

    T* allocate(std::size_t n) {
        if (n * sizeof(T) >= largePageBytes && alignof(T) <= 4096) {
            void* p = allocateLargePage(n * sizeof(T));
            if (p == nullptr) outOfMemory();
            return static_cast<T*>(p);
        }
        return std::allocator<T>{}.allocate(n);
    }
    void deallocate(T* p, std::size_t n) noexcept {
        if (n * sizeof(T) >= largePageBytes && alignof(T) <= 4096) releaseLargePage(p, n * sizeof(T));
        else std::allocator<T>{}.deallocate(p, n);
    }
    // Elements made without arguments are left uninitialised (default-initialised), so that a
    // bulk resize writes each new element once, from the thread that fills it.
    template<typename U>
    void construct(U* p) noexcept {
        ::new (static_cast<void*>(p)) U;
    }
    template<typename U, typename... Args>
    void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
    template<typename U>
    bool operator==(const page_allocator<U>&) const noexcept { return true; }
};

[[noreturn]] void outOfMemory() noexcept;

}  // namespace entt::internal
