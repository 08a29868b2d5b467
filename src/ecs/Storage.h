// The storage of one component type: the sparse set of its entities plus their
// elements, stored in pages so that adding elements never moves existing ones.
#pragma once

#include <algorithm>    // std::sort
#include <array>        // std::array
#include <atomic>       // the presence scan of a bulk append
#include <bit>          // std::bit_floor, std::bit_width
#include <cassert>      // assert
#include <cstddef>      // std::size_t
#include <cstdint>      // std::uint32_t
#include <memory>       // std::allocator, std::construct_at, std::destroy_at
#include <numeric>      // std::iota
#include <tuple>        // std::tuple
#include <type_traits>  // std::is_empty_v, std::is_invocable_v
#include <utility>      // std::forward, std::move, std::swap
#include <vector>       // std::vector

#include "ecs/Entity.h"     // entt::entity, entt::entt_traits
#include "ecs/PageMemory.h" // entt::internal::allocateLargePage
#include "ecs/Sigh.h"       // entt::sigh, entt::sink
#include "ecs/SparseSet.h"  // entt::basic_sparse_set
#include "ecs/TypeInfo.h"   // entt::type_index

namespace entt {

template<typename Entity>
class basic_registry;

// basic_storage<T>: entities and their T elements, element i belonging to entity
// `data()[i]`. For an empty (flag) type only the entities are stored.
//
// Order and iteration: as basic_sparse_set (packed order = insertion order until a
// removal or a sort; `begin()`/`each()` walk from the last packed entry to the first).
//
// References: element references and pointers stay valid across `emplace` of other
// entities (elements live in pages that never move); `remove` of an entity invalidates the
// reference to the last element (it moves into the freed place) and to the removed
// one; `clear` and `sort` invalidate all of them.
//
// Signals: construct (after emplace), update (after replace/patch) and destroy
// (before removal) fire with the owning registry and the entity; a storage made
// outside a registry fires none.
//
// Complexity: emplace amortised O(1), remove O(1), get/contains O(1), sort
// O(n log n) comparisons plus O(n) moves.
template<typename T>
class basic_storage final : public basic_sparse_set {
    // Elements live in pages that double in size: page k holds the positions
    // [B(2^k - 1), B(2^(k+1) - 1)), B being about 256 bytes' worth of elements. A
    // small storage stays small, a big one is walked in long contiguous runs, and no
    // element ever moves when pages are added.
    static constexpr std::size_t firstPage = std::bit_floor(sizeof(T) >= 256 ? std::size_t{1} : 256 / sizeof(T));
    static constexpr int firstPageLog = std::bit_width(firstPage) - 1;
    // Enough pages for a position per entity index (page_of(entity_mask) + 1, at most 25), and
    // none for flag types: every registry has some hundred storages, so their tables add up.
    static constexpr std::size_t maxPages =
        std::is_empty_v<T> ? 0 : std::bit_width(entt_traits::entity_mask + firstPage) - firstPageLog;

public:
    using value_type = T;
    using registry_type = basic_registry<entity>;
    using signal_type = sigh<void(registry_type&, entity)>;
    static constexpr bool is_flag = std::is_empty_v<T>;  // no elements stored

    basic_storage() noexcept : basic_sparse_set{type_index<T>::value()} {}
    explicit basic_storage(registry_type* owner) noexcept : basic_storage{} { owner_ = owner; }
    ~basic_storage() override {
        destroyElements();
        releasePages();
    }

    // Adds `e` with an element built from `args` (braced initialisation when T has
    // no matching constructor, so aggregates work) and returns it (nothing for flag
    // types). `e` must not be present, nor another version of its index (asserted;
    // without asserts the element is replaced, or the stale entry removed).
    template<typename... Args>
    decltype(auto) emplace(entity e, Args&&... args) {
        if (const std::uint32_t slot = findIndex(e); slot != npos) {
            if (data()[slot] == e) {
                // A programmer error; without asserts the element is replaced, so the
                // storage never holds an entity twice.
                assert(false && "entity already in storage");
                if constexpr (is_flag) return;
                else {
                    T& elem = elementAt(slot);
                    if constexpr (std::is_constructible_v<T, Args...>) elem = T(std::forward<Args>(args)...);
                    else elem = T{std::forward<Args>(args)...};
                    return get(e);
                }
            }
            // Another version of the same index: a stale id nobody removed. A storage
            // holds one entry per index, so the stale entry goes.
            assert(false && "storage holds another version of this entity");
            erasePosition(slot);
        }
        const std::size_t pos = size();
        if constexpr (!is_flag) {
            ensurePage(pos);
            T* slot = &elementAt(pos);
            if constexpr (std::is_constructible_v<T, Args...>) std::construct_at(slot, std::forward<Args>(args)...);
            else ::new (static_cast<void*>(slot)) T{std::forward<Args>(args)...};
        }
        pushEntity(e);
        if (owner_ && !construct_.empty()) {
            construct_.publish(*owner_, e);
            if constexpr (!is_flag) return get(e);  // looked up again: a listener may have moved it
        }
        if constexpr (!is_flag) return elementAt(pos);
    }

    // Adds the n entities ents[0 … n) with the elements make(k) for k = 0 … n-1 (make is not
    // called for flag types), with the result of n emplace calls in that order: the same packed
    // order and elements, construct signals fired in order. Up to `threads` threads build the
    // elements, each its own contiguous run, so make must be safe to call concurrently and the
    // new pages are faulted in by the threads that fill them. The entities must be distinct;
    // when one is already present (or a construct listener is connected) the entities are added
    // one by one through emplace instead.
    // Complexity: O(n) work, split over the threads; no element moves.
    template<typename Make>
    void emplace_generated(const entity* ents, size_type n, Make&& make, unsigned threads = 1) {
        if (n == 0) return;
        bool oneByOne = owner_ != nullptr && !construct_.empty();
        if (!oneByOne) {
            std::atomic<bool> present{false};
            parallelForRanges(n, threads, 65536, [&](std::size_t, std::size_t begin, std::size_t end) {
                for (size_type k = begin; k < end && !present.load(std::memory_order_relaxed); ++k)
                    if (findIndex(ents[k]) != npos) present.store(true, std::memory_order_relaxed);
            });
            oneByOne = present.load();
        }
        if (oneByOne) {
            for (size_type k = 0; k < n; ++k) {
                if constexpr (is_flag) emplace(ents[k]);
                else emplace(ents[k], make(k));
            }
            return;
        }
        const std::size_t first = size();
        if constexpr (!is_flag) ensurePage(first + n - 1);
        const std::uint32_t at = prepareAppend(ents, n, threads);
        // At least a page of work per thread: smaller runs cost more to start than they save.
        parallelForRanges(n, threads, 16384, [&](std::size_t, std::size_t begin, std::size_t end) {
            if constexpr (!is_flag) {
                for (std::size_t k = begin; k < end; ++k) {
                    T* slot = &elementAt(first + k);
                    ::new (static_cast<void*>(slot)) T(make(k));
                }
            }
            writeAppended(ents, at, begin, end);
        });
    }

    // Applies each `func(T&)` to the element of `e` and fires update. `e` must be present.
    template<typename... Func>
    decltype(auto) patch(entity e, Func&&... func) {
        if constexpr (!is_flag) {
            T& elem = get(e);
            (std::forward<Func>(func)(elem), ...);
        }
        if (owner_ && !update_.empty()) update_.publish(*owner_, e);
        if constexpr (!is_flag) return get(e);
    }

    // Element of `e`, which must be present.
    T& get(entity e) noexcept requires(!is_flag) { return elementAt(index(e)); }
    const T& get(entity e) const noexcept requires(!is_flag) { return elementAt(index(e)); }
    // Element of `e`, or null when absent.
    T* try_get(entity e) noexcept requires(!is_flag) {
        const std::uint32_t pos = find(e);
        return pos == npos ? nullptr : &elementAt(pos);
    }
    const T* try_get(entity e) const noexcept requires(!is_flag) {
        const std::uint32_t pos = find(e);
        return pos == npos ? nullptr : &elementAt(pos);
    }
    // Element at packed position `pos` (< size()); it belongs to `data()[pos]`.
    T& element_at(std::size_t pos) noexcept requires(!is_flag) { return elementAt(pos); }
    const T& element_at(std::size_t pos) const noexcept requires(!is_flag) { return elementAt(pos); }

    // Element pages, for walks that avoid a lookup per element: page `k` holds the
    // elements of positions page_first(k) … page_first(k) + page_capacity(k) - 1
    // contiguously; page_of(pos) is the page of a position. page_data(k) is valid
    // for every page that holds a position below size().
    static constexpr std::size_t page_of(std::size_t pos) noexcept {
        return static_cast<std::size_t>(std::bit_width(pos + firstPage) - 1 - firstPageLog);
    }
    static constexpr std::size_t page_first(std::size_t page) noexcept { return firstPage * ((std::size_t{1} << page) - 1); }
    static constexpr std::size_t page_capacity(std::size_t page) noexcept { return firstPage << page; }
    T* page_data(std::size_t page) noexcept requires(!is_flag) { return pages_[page]; }
    const T* page_data(std::size_t page) const noexcept requires(!is_flag) { return pages_[page]; }

    const void* value(entity e) const noexcept override {
        if constexpr (is_flag) return nullptr;
        else {
            const std::uint32_t pos = find(e);
            return pos == npos ? nullptr : static_cast<const void*>(&elementAt(pos));
        }
    }

    void reserve(size_type n) override {
        basic_sparse_set::reserve(n);
        if constexpr (!is_flag) {
            if (n > 0) ensurePage(n - 1);
        }
    }

    // Permutes the storage so that walking it from its last packed entry to its
    // first (as views do) gives ascending order under `compare`. `compare` takes two
    // elements (const T&) or two entities; not stable. No signal fires.
    template<typename Compare>
    void sort(Compare compare) {
        const std::size_t n = size();
        if (n < 2) return;
        std::vector<std::uint32_t> order(n);
        std::iota(order.begin(), order.end(), 0u);
        const entity* ents = data();
        // Descending in packed order, so that the backward walk ascends.
        if constexpr (!is_flag && std::is_invocable_r_v<bool, Compare&, const T&, const T&> &&
                      std::is_trivially_copyable_v<T> && sizeof(T) <= 32) {
            // Small plain elements: sort copies beside their positions, so that the
            // comparisons read memory in order instead of chasing addresses.
            struct Keyed {
                T value;
                std::uint32_t pos;
            };
            std::vector<Keyed> keyed(n);
            for (std::uint32_t i = 0; i < n; ++i) keyed[i] = Keyed{elementAt(i), i};
            std::sort(keyed.begin(), keyed.end(),
                      [&](const Keyed& a, const Keyed& b) { return compare(std::as_const(b.value), std::as_const(a.value)); });
            for (std::size_t i = 0; i < n; ++i) order[i] = keyed[i].pos;
        } else if constexpr (!is_flag && std::is_invocable_r_v<bool, Compare&, const T&, const T&>) {
            std::vector<const T*> elems(n);  // one address computation per element, not per comparison
            for (std::size_t i = 0; i < n; ++i) elems[i] = &elementAt(i);
            std::sort(order.begin(), order.end(),
                      [&](std::uint32_t a, std::uint32_t b) { return compare(*elems[b], *elems[a]); });
        } else {
            std::sort(order.begin(), order.end(),
                      [&](std::uint32_t a, std::uint32_t b) { return compare(ents[b], ents[a]); });
        }
        // Apply the permutation in place, cycle by cycle: new[i] = old[order[i]].
        for (std::uint32_t i = 0; i < n; ++i) {
            std::uint32_t curr = i;
            std::uint32_t next = order[curr];
            while (next != i) {
                swapAt(curr, next);
                order[curr] = curr;
                curr = next;
                next = order[curr];
            }
            order[curr] = curr;
        }
    }

    // (entity, element&) pairs (entity alone for flag types), last packed entry first.
    class iterable {
    public:
        class iterator {
        public:
            iterator(basic_storage* s, std::size_t offset) noexcept : s_{s}, offset_{offset} {}
            auto operator*() const noexcept {
                const std::size_t pos = offset_ - 1;
                if constexpr (is_flag) return std::tuple<entity>{s_->data()[pos]};
                else return std::tuple<entity, T&>{s_->data()[pos], s_->elementAt(pos)};
            }
            iterator& operator++() noexcept { --offset_; return *this; }
            bool operator==(const iterator& o) const noexcept { return offset_ == o.offset_; }

        private:
            basic_storage* s_;
            std::size_t offset_;
        };
        explicit iterable(basic_storage* s) noexcept : s_{s} {}
        iterator begin() const noexcept { return iterator{s_, s_->size()}; }
        iterator end() const noexcept { return iterator{s_, 0}; }

    private:
        basic_storage* s_;
    };
    iterable each() noexcept { return iterable{this}; }

    // Signals (see the class comment). Listeners: void(registry&, entity).
    sink<signal_type> on_construct() noexcept { return sink<signal_type>{construct_}; }
    sink<signal_type> on_update() noexcept { return sink<signal_type>{update_}; }
    sink<signal_type> on_destroy() noexcept { return sink<signal_type>{destroy_}; }

    // Fires the update signal for `e` (used by the registry's replace).
    void notifyUpdate(entity e) {
        if (owner_ && !update_.empty()) update_.publish(*owner_, e);
    }

protected:
    void erasePosition(std::uint32_t pos) override {
        const entity e = data()[pos];
        if (owner_ && !destroy_.empty()) {
            destroy_.publish(*owner_, e);
            pos = find(e);  // a listener may have changed the storage
            if (pos == npos) return;
        }
        const auto last = static_cast<std::uint32_t>(size() - 1);
        if constexpr (!is_flag) {
            if (pos != last) elementAt(pos) = std::move(elementAt(last));
            std::destroy_at(&elementAt(last));
        }
        popEntity(pos);
    }

    void clearAll() override {
        if (owner_ && !destroy_.empty()) {
            while (!empty()) erasePosition(static_cast<std::uint32_t>(size() - 1));
            return;
        }
        destroyElements();
        clearEntities();
    }

private:
    T& elementAt(std::size_t pos) noexcept {
        const std::size_t x = pos + firstPage;
        const int top = std::bit_width(x) - 1;
        return pages_[static_cast<std::size_t>(top - firstPageLog)][x - (std::size_t{1} << top)];
    }
    const T& elementAt(std::size_t pos) const noexcept { return const_cast<basic_storage*>(this)->elementAt(pos); }
    void ensurePage(std::size_t pos) {
        const std::size_t page = page_of(pos);
        if (page < maxPages && pages_[page] != nullptr) return;  // pages are added in order
        for (std::size_t k = 0; k <= page && k < maxPages; ++k) {
            if (pages_[k] == nullptr) pages_[k] = allocatePage(k);
        }
    }
    static bool isLarge(std::size_t page) noexcept {
        return alignof(T) <= 4096 && page_capacity(page) * sizeof(T) >= internal::largePageBytes;
    }
    T* allocatePage(std::size_t page) {
        if (isLarge(page)) {
            if (void* p = internal::allocateLargePage(page_capacity(page) * sizeof(T))) {
                mapped_ |= std::uint32_t{1} << page;
                return static_cast<T*>(p);
            }
        }
        return std::allocator<T>{}.allocate(page_capacity(page));  // also when a mapping was refused
    }
    void swapAt(std::uint32_t a, std::uint32_t b) {
        if constexpr (!is_flag) {
            using std::swap;
            swap(elementAt(a), elementAt(b));
        }
        swapEntities(a, b);
    }
    void destroyElements() noexcept {
        if constexpr (!is_flag) {
            for (std::size_t i = 0, n = size(); i < n; ++i) std::destroy_at(&elementAt(i));
        }
    }
    void releasePages() noexcept {
        for (std::size_t k = 0; k < maxPages; ++k) {
            if (pages_[k] == nullptr) continue;
            if (mapped_ & (std::uint32_t{1} << k)) internal::releaseLargePage(pages_[k], page_capacity(k) * sizeof(T));
            else std::allocator<T>{}.deallocate(pages_[k], page_capacity(k));
            pages_[k] = nullptr;
        }
    }

    std::array<T*, maxPages> pages_{};  // none for flag types
    std::uint32_t mapped_ = 0;          // bit k: page k came from allocateLargePage
    static_assert(maxPages <= 32, "mapped_ has a bit per page");
    registry_type* owner_ = nullptr;
    signal_type construct_;
    signal_type update_;
    signal_type destroy_;
};

// The storage type the registry uses for component type T.
template<typename T>
using storage_for_t = basic_storage<std::remove_cv_t<T>>;

}  // namespace entt
