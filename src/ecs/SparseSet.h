// The type-erased part of every component storage: a sparse set of entities with a
// packed array (dense, in insertion order) and a paged sparse array (index → position).
#pragma once

#include <algorithm>  // std::copy_n, std::fill_n, std::max, std::sort, std::unique
#include <bit>        // std::bit_ceil
#include <cassert>    // assert
#include <cstddef>    // std::size_t
#include <cstdint>    // std::uint32_t
#include <iterator>   // std::random_access_iterator_tag
#include <memory>     // std::unique_ptr
#include <mutex>      // the page scans of a bulk append
#include <utility>    // std::swap
#include <vector>     // std::vector

#include "ecs/Entity.h"    // entt::entity, entt::null
#include "ecs/PageMemory.h" // entt::internal::page_allocator
#include "threads/ParallelRanges.h" // parallelForRanges
#include "ecs/TypeInfo.h"  // entt::id_type

namespace entt {

// basic_sparse_set: the entities of one storage.
//
// Order: `data()[0 … size()-1]` is the packed order. `emplace` appends, so an
// untouched storage is in insertion order; `remove` is swap-and-pop (the last entry
// moves into the freed position); `sort` (on basic_storage) permutes it. No other
// operation changes the order.
//
// Iteration: `begin()`…`end()` walks the packed array from its last entry to its
// first (the order in which views walk it); `rbegin()`…`rend()` walks it from first
// to last. While walking with `begin()`, removing the entity just visited is safe
// (the entry that moves into its place was visited already), and appending is safe
// (appended entries are not visited). Any other change invalidates iterators.
//
// Complexity: contains, index, at: O(1); emplace: amortised O(1); remove: O(1).
// Memory: the sparse array is allocated in pages of 4096 indices, on demand; while every index
// of a set lies in the first page, that page holds only a power of two of slots (at least 16)
// covering the highest index, so the many small registries of a trajectory stay small.
//
// Threads: no internal locking and no shared state; concurrent reads are safe,
// a write needs exclusive access to this storage (the callers' structure lock).
class basic_sparse_set {
public:
    using size_type = std::size_t;
    using packed_type = std::vector<entity, internal::page_allocator<entity>>;
    static constexpr std::uint32_t npos = 0xFFFFFFFFu;  // "no position"

    // Walks the packed array backwards (see the class comment).
    class iterator {
    public:
        using iterator_category = std::random_access_iterator_tag;
        using value_type = entity;
        using difference_type = std::ptrdiff_t;
        using pointer = const entity*;
        using reference = const entity&;

        iterator() noexcept = default;
        iterator(const packed_type* packed, difference_type offset) noexcept
            : packed_{packed}, offset_{offset} {}
        reference operator*() const noexcept { return (*packed_)[static_cast<size_type>(offset_ - 1)]; }
        pointer operator->() const noexcept { return &**this; }
        iterator& operator++() noexcept { --offset_; return *this; }
        iterator operator++(int) noexcept { iterator t = *this; --offset_; return t; }
        iterator& operator--() noexcept { ++offset_; return *this; }
        iterator operator--(int) noexcept { iterator t = *this; ++offset_; return t; }
        iterator& operator+=(difference_type n) noexcept { offset_ -= n; return *this; }
        iterator operator+(difference_type n) const noexcept { iterator t = *this; return t += n; }
        difference_type operator-(const iterator& o) const noexcept { return o.offset_ - offset_; }
        reference operator[](difference_type n) const noexcept { return *(*this + n); }
        bool operator==(const iterator& o) const noexcept { return offset_ == o.offset_; }
        auto operator<=>(const iterator& o) const noexcept { return o.offset_ <=> offset_; }
        // Packed position of the entry this iterator points at.
        difference_type index() const noexcept { return offset_ - 1; }

    private:
        const packed_type* packed_ = nullptr;
        difference_type offset_ = 0;  // one past the packed position
    };
    using reverse_iterator = const entity*;  // first to last: plain pointer walk

    basic_sparse_set(const basic_sparse_set&) = delete;
    basic_sparse_set& operator=(const basic_sparse_set&) = delete;
    virtual ~basic_sparse_set() = default;

    // Sequential type index of the stored component type (entt::type_index).
    id_type type() const noexcept { return type_; }

    size_type size() const noexcept { return packed_.size(); }
    bool empty() const noexcept { return packed_.empty(); }
    size_type capacity() const noexcept { return packed_.capacity(); }
    // The packed entities; valid until the next emplace, remove, clear or sort.
    const entity* data() const noexcept { return packed_.data(); }

    // True when exactly this id (index and version) is in the set.
    bool contains(entity e) const noexcept { return find(e) != npos; }
    // Packed position of `e`; the set must contain it.
    size_type index(entity e) const noexcept {
        const std::uint32_t pos = find(e);
        assert(pos != npos && "entity not in storage");
        return pos;
    }
    // Packed position of `e`, or npos when the set does not contain it.
    std::uint32_t find(entity e) const noexcept {
        // No test for null needed: null's index is never stored, so its slot holds npos.
        const std::uint32_t pos = findIndex(e);
        return (pos != npos && packed_[pos] == e) ? pos : npos;
    }
    // Packed position of the entry with `e`'s index, whatever its version, or npos.
    std::uint32_t findIndex(entity e) const noexcept {
        const std::uint32_t idx = to_entity(e);
        if (idx >= sparseEnd_) return npos;
        const std::uint32_t* page = sparse_[idx >> pageShift].get();
        return page == nullptr ? npos : page[idx & pageMask];
    }
    // Entity at packed position `pos`, or null when out of range.
    entity at(size_type pos) const noexcept { return pos < packed_.size() ? packed_[pos] : entity{null}; }

    iterator begin() const noexcept { return iterator{&packed_, static_cast<std::ptrdiff_t>(packed_.size())}; }
    iterator end() const noexcept { return iterator{&packed_, 0}; }
    reverse_iterator rbegin() const noexcept { return packed_.data(); }
    reverse_iterator rend() const noexcept { return packed_.data() + packed_.size(); }

    // Removes `e` (swap-and-pop; the destroy signal fires first). Absent: no-op.
    // Returns whether it was present.
    bool remove(entity e) {
        const std::uint32_t pos = find(e);
        if (pos == npos) return false;
        erasePosition(pos);
        return true;
    }
    // Removes every entity (destroy signals fire for each, last to first).
    void clear() { clearAll(); }

    // Reserves room for `n` entities in the packed array (and the elements).
    virtual void reserve(size_type n) { packed_.reserve(n); }

    // Type-erased element of `e` (null for empty types or when absent).
    virtual const void* value(entity e) const noexcept = 0;
    void* value(entity e) noexcept {
        return const_cast<void*>(static_cast<const basic_sparse_set&>(*this).value(e));
    }

protected:
    static constexpr int pageShift = 12;
    static constexpr std::uint32_t pageSize = 1u << pageShift;
    static constexpr std::uint32_t pageMask = pageSize - 1u;
    static constexpr std::uint32_t firstPageMin = 16;  // slots of the smallest first page

    explicit basic_sparse_set(id_type type) noexcept : type_{type} {}

    // Appends `e` to the packed array; `e` must not be present.
    std::uint32_t pushEntity(entity e) {
        assert(e != null && !contains(e) && "entity already in storage");
        const auto pos = static_cast<std::uint32_t>(packed_.size());
        packed_.push_back(e);
        sparseRef(to_entity(e)) = pos;
        return pos;
    }
    // Moves the last entity into `pos` and drops the last one.
    void popEntity(std::uint32_t pos) noexcept {
        const entity removed = packed_[pos];
        const entity last = packed_.back();
        packed_[pos] = last;
        sparseRef(to_entity(last)) = pos;
        sparseRef(to_entity(removed)) = npos;
        packed_.pop_back();
    }
    void clearEntities() noexcept {
        for (entity e : packed_) sparseRef(to_entity(e)) = npos;
        packed_.clear();
    }
    // Bulk append, in two steps: prepareAppend(ents, n, threads) makes room for n entities at the
    // end (the packed array grown, the sparse pages they need allocated and cleared in parallel)
    // and returns the first new position; writeAppended(ents, first, begin, end) then stores
    // ents[begin … end) at first + begin …, from any thread for disjoint ranges. Until every
    // range is written, the new positions hold no entities. The ents must be distinct and absent.
    std::uint32_t prepareAppend(const entity* ents, size_type n, unsigned threads) {
        const auto first = static_cast<std::uint32_t>(packed_.size());
        packed_.resize(packed_.size() + n);  // new entries uninitialised: the writers fill them
        // The scans over ents run on the threads too; each range reports the pages it needs
        // (runs of one page counted once), and they are allocated here in ascending order.
        std::mutex found;
        std::size_t reach = 0;  // one past the highest index
        parallelForRanges(n, threads, 65536, [&](std::size_t, std::size_t begin, std::size_t end) {
            std::size_t most = 0;
            for (size_type k = begin; k < end; ++k)
                most = std::max<std::size_t>(most, std::size_t{to_entity(ents[k])} + 1);
            std::lock_guard lock(found);
            reach = std::max(reach, most);
        });
        if (coverIndices(reach)) return first;
        std::vector<std::size_t> fresh;
        parallelForRanges(n, threads, 65536, [&](std::size_t, std::size_t begin, std::size_t end) {
            std::vector<std::size_t> mine;
            for (size_type k = begin; k < end; ++k) {
                const std::size_t page = to_entity(ents[k]) >> pageShift;
                if (!sparse_[page] && (mine.empty() || mine.back() != page)) mine.push_back(page);
            }
            std::lock_guard lock(found);
            fresh.insert(fresh.end(), mine.begin(), mine.end());
        });
        std::sort(fresh.begin(), fresh.end());
        fresh.erase(std::unique(fresh.begin(), fresh.end()), fresh.end());
        for (const std::size_t page : fresh)
            sparse_[page] = std::make_unique_for_overwrite<std::uint32_t[]>(pageSize);
        parallelForRanges(fresh.size(), threads, 16, [&](std::size_t, std::size_t begin, std::size_t end) {
            for (std::size_t i = begin; i < end; ++i) std::fill_n(sparse_[fresh[i]].get(), pageSize, npos);
        });
        return first;
    }
    void writeAppended(const entity* ents, std::uint32_t first, size_type begin, size_type end) noexcept {
        for (size_type k = begin; k < end; ++k) {
            const std::uint32_t idx = to_entity(ents[k]);
            packed_[first + k] = ents[k];
            sparse_[idx >> pageShift][idx & pageMask] = static_cast<std::uint32_t>(first + k);
        }
    }

    // Exchanges the entities at two positions (used by sort).
    void swapEntities(std::uint32_t a, std::uint32_t b) noexcept {
        std::swap(packed_[a], packed_[b]);
        sparseRef(to_entity(packed_[a])) = a;
        sparseRef(to_entity(packed_[b])) = b;
    }

    // Storage-specific removal of the entry at `pos` (signal, element, entity).
    virtual void erasePosition(std::uint32_t pos) = 0;
    virtual void clearAll() = 0;

private:
    std::uint32_t& sparseRef(std::uint32_t idx) {
        const std::size_t page = idx >> pageShift;
        if (idx >= sparseEnd_ || !sparse_[page]) growSparse(idx);
        return sparse_[page][idx & pageMask];
    }
    // Gives `idx` a slot: the first page grows while it is the only one, any other page is
    // allocated whole. Kept out of line so that sparseRef stays small enough to be inlined
    // into the swap and removal loops (a sort of a million entities was 40% slower without).
    [[gnu::noinline]] void growSparse(std::uint32_t idx) {
        if (coverIndices(std::size_t{idx} + 1)) return;
        const std::size_t page = idx >> pageShift;
        if (!sparse_[page]) {
            sparse_[page] = std::make_unique_for_overwrite<std::uint32_t[]>(pageSize);
            std::fill_n(sparse_[page].get(), pageSize, npos);
        }
    }
    // Gives every index below `reach` a place in the page table: the lone first page grows while
    // it can hold them all; otherwise it is made whole (a partial first page only ever stands
    // alone) and the table lengthened with null pages. True when the first page alone holds them.
    bool coverIndices(std::size_t reach) {
        if (reach <= pageSize && sparse_.size() <= 1) {
            growFirstPage(reach);
            return true;
        }
        if (sparse_.size() == 1) growFirstPage(pageSize);
        sparse_.resize(std::max(sparse_.size(), (reach + pageMask) >> pageShift));
        sparseEnd_ = sparse_.size() << pageShift;
        return false;
    }
    // Makes the first page (the only one) hold the indices below `reach` (<= pageSize). Its slots
    // at least double each time, so that growing one index at a time copies amortised O(1).
    void growFirstPage(std::size_t reach) {
        if (reach <= sparseEnd_) return;
        const std::size_t wanted = std::max({reach, std::size_t{firstPageMin}, 2 * sparseEnd_});
        const std::size_t slots = std::min<std::size_t>(std::bit_ceil(wanted), pageSize);
        auto grown = std::make_unique_for_overwrite<std::uint32_t[]>(slots);
        if (sparseEnd_ != 0) std::copy_n(sparse_[0].get(), sparseEnd_, grown.get());
        std::fill_n(grown.get() + sparseEnd_, slots - sparseEnd_, npos);
        if (sparse_.empty()) sparse_.resize(1);
        sparse_[0] = std::move(grown);
        sparseEnd_ = slots;
    }

    // Page k holds the slots of the indices [k * pageSize, (k + 1) * pageSize); a null page has
    // none of them. Only a lone first page may be partial: it then holds sparseEnd_ slots.
    std::vector<std::unique_ptr<std::uint32_t[]>> sparse_;
    std::size_t sparseEnd_ = 0;  // indices below it have a slot (or a null page); lookups test it first
    packed_type packed_;
    id_type type_;
};

}  // namespace entt
