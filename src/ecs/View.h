// Views: walk the entities that have every one of some component types and none of
// some excluded types.
#pragma once

#include <array>        // std::array
#include <cstddef>      // std::size_t
#include <cstdint>      // std::uint32_t
#include <tuple>        // std::tuple, std::tuple_cat, std::apply
#include <type_traits>  // std::conditional_t, std::is_const_v, std::is_invocable_v
#include <utility>      // std::index_sequence

#include "ecs/Entity.h"     // entt::entity
#include "ecs/SparseSet.h"  // entt::basic_sparse_set
#include "ecs/Storage.h"    // entt::storage_for_t

namespace entt {

// Tag lists: `registry.view<A, B>(entt::exclude<C>)`.
template<typename... T>
struct exclude_t {
    explicit constexpr exclude_t() noexcept = default;
};
template<typename... T>
inline constexpr exclude_t<T...> exclude{};

template<typename... T>
struct get_t {
    explicit constexpr get_t() noexcept = default;
};

template<typename, typename>
class basic_view;

// basic_view<get_t<Get...>, exclude_t<Exclude...>>
//
// Order: a view walks its leading storage from its last packed entry to its first
// and yields the entities that pass the filter. The leading storage is the smallest
// of the Get storages when the walk starts (ties: the first named). After a `sort`
// of a storage, a view led by it yields the sort's ascending order.
//
// A view is a light object of storage pointers, cheap to build; it does not own
// anything. A storage the registry does not have counts as empty (the view yields
// nothing; an excluded missing storage excludes nothing; a storage created after
// the view was built is not seen by it). Building a view never creates storages,
// so it is safe under a shared lock.
//
// Changes while walking: removing the entity just yielded (from any storage, or
// destroying it) and adding components to other entities are safe; other changes
// leave the rest of the walk unspecified.
//
// Complexity: the walk is O(size of the leading storage) with O(number of types)
// work per entity; `contains` and `get` O(number of types).
template<typename... Get, typename... Exclude>
class basic_view<get_t<Get...>, exclude_t<Exclude...>> {
    template<typename G>
    using pool_ptr = std::conditional_t<std::is_const_v<G>, const storage_for_t<G>*, storage_for_t<G>*>;
    static constexpr std::size_t getCount = sizeof...(Get);

    template<typename G>
    static constexpr bool isFlag = storage_for_t<G>::is_flag;

public:
    basic_view() noexcept = default;
    basic_view(pool_ptr<Get>... pools, const storage_for_t<Exclude>*... filter) noexcept
        : pools_{pools...}, filter_{filter...} {}

    // The storage that leads the walk now, or null when a Get storage is missing.
    const basic_sparse_set* handle() const noexcept {
        const basic_sparse_set* lead = nullptr;
        bool missing = false;
        std::apply(
            [&](auto*... p) {
                ((p == nullptr ? void(missing = true)
                               : void(lead = (lead == nullptr || p->size() < lead->size()) ? p : lead)),
                 ...);
            },
            pools_);
        return missing ? nullptr : lead;
    }

    // Upper bound of the number of entities the view yields: the leading size.
    std::size_t size_hint() const noexcept {
        const basic_sparse_set* lead = handle();
        return lead ? lead->size() : 0;
    }

    // Exact count for a view of one type without exclusions.
    std::size_t size() const noexcept
        requires(getCount == 1 && sizeof...(Exclude) == 0)
    {
        return size_hint();
    }

    bool empty() const noexcept { return begin() == end(); }

    bool contains(entity e) const noexcept {
        if (handle() == nullptr) return false;
        const bool has = std::apply([&](auto*... p) { return (p->contains(e) && ...); }, pools_);
        return has && !excluded(e);
    }

    // The Get storage of type G (null when the registry has none).
    template<typename G>
    auto* storage() const noexcept {
        return poolOf<G>();
    }

    // Elements of `e`, which must be in the view: one type gives a reference,
    // several a tuple of references (flag types cannot be asked for).
    template<typename... C>
    decltype(auto) get(entity e) const noexcept {
        if constexpr (sizeof...(C) == 0) {
            return getNonFlag(e);
        } else if constexpr (sizeof...(C) == 1) {
            return (poolOf<C>()->get(e), ...);
        } else {
            return std::forward_as_tuple(poolOf<C>()->get(e)...);
        }
    }

    // Calls func(entity, elements...) or func(elements...) for every entity of the
    // view, in view order; elements of flag types are not passed.
    template<typename Func>
    void each(Func func) const {
        const basic_sparse_set* lead = handle();
        if (lead == nullptr) return;
        if constexpr (getCount == 1) {
            std::size_t offset = lead->size();
            // Page by page, without a lookup per element. When func changes the
            // storage's size the walk re-plans from the current position.
            using G = std::tuple_element_t<0, std::tuple<Get...>>;
            using S = storage_for_t<G>;
            auto* pool = std::get<0>(pools_);
            while (offset > 0) {
                const std::size_t page = S::page_of(offset - 1);
                const std::size_t first = S::page_first(page);
                const entity* ents = pool->data();
                const std::size_t n = pool->size();
                std::size_t pos = offset;
                if constexpr (isFlag<G>) {
                    while (pos > first) {
                        --pos;
                        if (excluded(ents[pos])) continue;
                        callWith(func, ents[pos]);
                        if (pool->size() != n) break;
                    }
                } else {
                    auto* base = pool->page_data(page);
                    while (pos > first) {
                        --pos;
                        if (excluded(ents[pos])) continue;
                        callWith(func, ents[pos], base[pos - first]);
                        if (pool->size() != n) break;
                    }
                }
                offset = pos < pool->size() ? pos : pool->size();
            }
        } else {
            // The leading storage as a compile-time index, so that its position needs no lookup.
            [&]<std::size_t... I>(std::index_sequence<I...>) {
                ((static_cast<const basic_sparse_set*>(std::get<I>(pools_)) == lead ? eachLed<I>(func) : void()), ...);
            }(std::make_index_sequence<getCount>{});
        }
    }

    // Range over the entities (range-for), in view order.
    class iterator {
    public:
        using value_type = entity;
        using difference_type = std::ptrdiff_t;
        iterator() noexcept = default;
        iterator(const basic_view* view, const basic_sparse_set* lead, std::size_t offset) noexcept
            : view_{view}, lead_{lead}, offset_{offset} {
            skip();
        }
        entity operator*() const noexcept { return lead_->data()[offset_ - 1]; }
        iterator& operator++() noexcept {
            --offset_;
            skip();
            return *this;
        }
        iterator operator++(int) noexcept {
            iterator t = *this;
            ++*this;
            return t;
        }
        bool operator==(const iterator& o) const noexcept { return offset_ == o.offset_; }

    private:
        void skip() noexcept {
            if (lead_ != nullptr && offset_ > lead_->size()) offset_ = lead_->size();  // entries removed
            while (offset_ > 0 && !view_->contains(lead_->data()[offset_ - 1])) --offset_;
        }
        const basic_view* view_ = nullptr;
        const basic_sparse_set* lead_ = nullptr;
        std::size_t offset_ = 0;
    };
    iterator begin() const noexcept {
        const basic_sparse_set* lead = handle();
        return lead ? iterator{this, lead, lead->size()} : iterator{};
    }
    iterator end() const noexcept { return iterator{}; }

    // The first entity in view order, or null.
    entity front() const noexcept {
        const iterator it = begin();
        return it == end() ? entity{null} : *it;
    }

    // Range of tuples (entity, elements...) in view order: `for (auto [e, a] : view.each())`.
    class iterable {
    public:
        class iterator {
        public:
            iterator(const basic_view* v, typename basic_view::iterator it) noexcept : v_{v}, it_{it} {}
            auto operator*() const noexcept { return std::tuple_cat(std::tuple<entity>{*it_}, v_->getNonFlag(*it_)); }
            iterator& operator++() noexcept {
                ++it_;
                return *this;
            }
            bool operator==(const iterator& o) const noexcept { return it_ == o.it_; }

        private:
            const basic_view* v_;
            typename basic_view::iterator it_;
        };
        // Holds a copy of the view, so that `registry.view<…>().each()` may be walked
        // after the temporary view is gone.
        explicit iterable(const basic_view& v) noexcept : v_{v} {}
        iterator begin() const noexcept { return iterator{&v_, v_.begin()}; }
        iterator end() const noexcept { return iterator{&v_, v_.end()}; }

    private:
        basic_view v_;
    };
    iterable each() const noexcept { return iterable{*this}; }

private:
    bool excluded(entity e) const noexcept {
        return std::apply([&](const auto*... x) { return ((x != nullptr && x->contains(e)) || ...); }, filter_);
    }

    // Positions of `e` in every Get storage but the leading one L.
    template<std::size_t L, std::size_t... I>
    bool findOthers(entity e, std::array<std::uint32_t, getCount>& positions, std::index_sequence<I...>) const noexcept {
        return ((I == L || (positions[I] = std::get<I>(pools_)->find(e)) != basic_sparse_set::npos) && ...);
    }

    template<std::size_t L, typename Func>
    void eachLed(Func& func) const {
        // Page by page over the leading storage, as the one-type walk does; the other
        // storages are looked up per entity.
        using S = storage_for_t<std::tuple_element_t<L, std::tuple<Get...>>>;
        const auto* lead = std::get<L>(pools_);
        std::size_t offset = lead->size();
        while (offset > 0) {
            const std::size_t first = S::page_first(S::page_of(offset - 1));
            const entity* ents = lead->data();
            const std::size_t n = lead->size();
            std::size_t pos = offset;
            while (pos > first) {
                --pos;
                const entity e = ents[pos];
                std::array<std::uint32_t, getCount> positions;
                if (!findOthers<L>(e, positions, std::make_index_sequence<getCount>{})) continue;
                if (excluded(e)) continue;
                positions[L] = static_cast<std::uint32_t>(pos);
                invoke(func, e, std::make_index_sequence<getCount>{}, positions);
                if (lead->size() != n) break;  // func changed the leading storage: re-plan
            }
            offset = pos < lead->size() ? pos : lead->size();
        }
    }

    template<std::size_t I>
    auto elementTuple(const std::array<std::uint32_t, getCount>& positions) const noexcept {
        using G = std::tuple_element_t<I, std::tuple<Get...>>;
        if constexpr (isFlag<G>) return std::tuple<>{};
        else return std::tuple<G&>{std::get<I>(pools_)->element_at(positions[I])};
    }

    template<typename F, typename Tuple>
    struct applicable;
    template<typename F, typename... A>
    struct applicable<F, std::tuple<A...>> : std::is_invocable<F, A...> {};

    template<typename Func, std::size_t... I>
    void invoke(Func& func, entity e, std::index_sequence<I...>,
                const std::array<std::uint32_t, getCount>& positions) const {
        auto elements = std::tuple_cat(elementTuple<I>(positions)...);
        auto withEntity = std::tuple_cat(std::tuple<entity>{e}, elements);
        if constexpr (applicable<Func&, decltype(withEntity)>::value) std::apply(func, withEntity);
        else std::apply(func, elements);
    }

    template<typename Func, typename... E>
    static void callWith(Func& func, entity e, E&... elements) {
        if constexpr (std::is_invocable_v<Func&, entity, E&...>) func(e, elements...);
        else func(elements...);
    }

    // The pool of C, found as C or as const C.
    template<typename C>
    auto* poolOf() const noexcept {
        if constexpr ((std::is_same_v<C, Get> || ...)) return std::get<pool_ptr<C>>(pools_);
        else return std::get<pool_ptr<const C>>(pools_);
    }

    auto getNonFlag(entity e) const noexcept {
        return getNonFlagImpl(e, std::make_index_sequence<getCount>{});
    }
    template<std::size_t... I>
    auto getNonFlagImpl(entity e, std::index_sequence<I...>) const noexcept {
        std::array<std::uint32_t, getCount> positions{static_cast<std::uint32_t>(std::get<I>(pools_)->index(e))...};
        return std::tuple_cat(elementTuple<I>(positions)...);
    }

    std::tuple<pool_ptr<Get>...> pools_{};
    std::tuple<const storage_for_t<Exclude>*...> filter_{};
};

}  // namespace entt
