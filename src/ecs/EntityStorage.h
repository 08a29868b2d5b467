// The registry's storage of entity ids: one packed array of every index ever handed
// out, live ids first, released ids (with their raised versions) after them.
#pragma once

#include <cassert>  // assert
#include <cstddef>  // std::size_t
#include <cstdint>  // std::uint32_t
#include <utility>  // std::swap
#include <vector>   // std::vector

#include "ecs/Entity.h"          // entt::entity, entt::entt_traits, entt::null
#include "ecs/PageMemory.h"      // entt::internal::page_allocator
#include "threads/ParallelRanges.h"  // parallelForRanges

namespace entt {

// entity_storage (EnTT: `storage<entity>`).
//
// Layout: `data()[0 … size()-1]` holds every index below size() exactly once;
// positions below `in_use()` are the live ids, the others are free ids carrying the
// version they will be reused with.
//
// Creation: `emplace()` reuses the free id at position in_use() first (so the most
// recently released id comes back first), else appends the next index with version 0.
// `emplace(hint)` gives exactly `hint` when its index is free (or beyond size(), in
// which case the indices in between become free ids of version 0), otherwise it
// behaves like `emplace()`. When every index is taken, the result is `null`.
//
// Bulk creation: `generate(out, n, threads)` gives the ids of n `emplace()` calls in a row. With
// no free id waiting they are the consecutive indices from size() on, written on the threads.
//
// Release: `erase(e)` raises the version (0 … 254, then 0) and moves the id out of
// the live range (the last live id takes its position).
//
// Complexity: every operation O(1) except `emplace(hint)` beyond size() (linear in
// the gap) and the whole-set operations.
// Iteration: `begin()`…`end()` walks the live ids from the last to the first.
class entity_storage {
public:
    using size_type = std::size_t;
    using version_type = entt_traits::version_type;

    // Live or free ids in the packed array (at least the number of live ids).
    size_type size() const noexcept { return packed_.size(); }
    // Number of live ids; they are `data()[0 … in_use()-1]`.
    size_type in_use() const noexcept { return inUse_; }
    // Sets the number of live ids (n <= size()); used to restore snapshots exactly.
    void in_use(size_type n) noexcept {
        assert(n <= packed_.size());
        inUse_ = n <= packed_.size() ? n : packed_.size();
    }
    bool empty() const noexcept { return inUse_ == 0; }
    const entity* data() const noexcept { return packed_.data(); }
    void reserve(size_type n) {
        packed_.reserve(n);
        positions_.reserve(n);
    }

    // True when `e` is live (same index and version).
    bool contains(entity e) const noexcept {
        if (e == null) return false;
        const std::uint32_t idx = to_entity(e);
        return idx < positions_.size() && positions_[idx] < inUse_ && packed_[positions_[idx]] == e;
    }
    // Current version of the slot of `e`'s index (live or free), or the reserved
    // version 255 when the index was never handed out.
    version_type current(entity e) const noexcept {
        const std::uint32_t idx = to_entity(e);
        return idx < positions_.size() ? to_version(packed_[positions_[idx]]) : version_type{0xFF};
    }

    entity emplace() {
        if (inUse_ < packed_.size()) return packed_[inUse_++];
        if (packed_.size() > entt_traits::max_index) return null;
        const entity e = entt_traits::construct(static_cast<std::uint32_t>(packed_.size()), 0);
        positions_.push_back(static_cast<std::uint32_t>(packed_.size()));
        packed_.push_back(e);
        ++inUse_;
        return e;
    }

    // Writes to out[0 … n) the ids that n emplace() calls in a row would give. When no free id is
    // waiting and the indices fit, the new ids (consecutive, version 0) are stored by up to
    // `threads` threads, each filling its own range of fresh memory; otherwise one by one.
    void generate(entity* out, size_type n, unsigned threads = 1) {
        const size_type first = packed_.size();
        if (inUse_ < first || n > entt_traits::max_index + size_type{1} - first) {
            for (size_type k = 0; k < n; ++k) out[k] = emplace();
            return;
        }
        // The page allocator leaves the new entries unwritten, so the threads fault them in.
        packed_.resize(first + n);
        positions_.resize(first + n);
        parallelForRanges(n, threads, 65536, [&](std::size_t, size_type begin, size_type end) {
            for (size_type k = begin; k < end; ++k) {
                const auto index = static_cast<std::uint32_t>(first + k);
                const entity e = entt_traits::construct(index, 0);
                packed_[index] = e;
                positions_[index] = index;
                out[k] = e;
            }
        });
        inUse_ += n;
    }

    entity emplace(entity hint) {
        if (hint == null) return emplace();
        const std::uint32_t idx = to_entity(hint);
        while (packed_.size() <= idx) {
            positions_.push_back(static_cast<std::uint32_t>(packed_.size()));
            packed_.push_back(entt_traits::construct(static_cast<std::uint32_t>(packed_.size()), 0));
        }
        const std::uint32_t pos = positions_[idx];
        if (pos < inUse_) return emplace();  // taken: any free id will do
        packed_[pos] = hint;
        swapPositions(pos, static_cast<std::uint32_t>(inUse_));
        ++inUse_;
        return hint;
    }

    // Releases `e` (must be live) and returns its new version.
    version_type erase(entity e) {
        assert(contains(e) && "releasing an id that is not live");
        if (!contains(e)) return current(e);
        const std::uint32_t pos = positions_[to_entity(e)];
        const version_type v = entt_traits::next_version(to_version(e));
        packed_[pos] = entt_traits::construct(to_entity(e), v);
        swapPositions(pos, static_cast<std::uint32_t>(inUse_ - 1));
        --inUse_;
        return v;
    }

    // Releases every live id (versions raised), last to first.
    void release_all() {
        while (inUse_ > 0) erase(packed_[inUse_ - 1]);
    }

    class iterator {
    public:
        iterator(const entity* data, size_type offset) noexcept : data_{data}, offset_{offset} {}
        entity operator*() const noexcept { return data_[offset_ - 1]; }
        iterator& operator++() noexcept { --offset_; return *this; }
        bool operator==(const iterator& o) const noexcept { return offset_ == o.offset_; }

    private:
        const entity* data_;
        size_type offset_;
    };
    iterator begin() const noexcept { return iterator{packed_.data(), inUse_}; }
    iterator end() const noexcept { return iterator{packed_.data(), 0}; }

private:
    void swapPositions(std::uint32_t a, std::uint32_t b) noexcept {
        if (a == b) return;
        std::swap(packed_[a], packed_[b]);
        positions_[to_entity(packed_[a])] = a;
        positions_[to_entity(packed_[b])] = b;
    }

    std::vector<entity, internal::page_allocator<entity>> packed_;
    std::vector<std::uint32_t, internal::page_allocator<std::uint32_t>> positions_;  // index → position in packed_
    size_type inUse_ = 0;
};

}  // namespace entt
