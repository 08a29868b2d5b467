// The entity-component registry: entity ids, one storage per component type, views,
// sorting, context variables and per-storage signals.
// Layering: ecs/ uses no other library of the program.
#pragma once

#include <cassert>      // assert
#include <cstddef>      // std::size_t
#include <memory>       // std::unique_ptr
#include <tuple>        // std::forward_as_tuple
#include <type_traits>  // std::remove_cv_t, std::is_same_v
#include <utility>      // std::forward
#include <vector>       // std::vector

#include "ecs/Context.h"        // entt::registry_context
#include "ecs/Entity.h"         // entt::entity, entt::null
#include "ecs/EntityStorage.h"  // entt::entity_storage
#include "ecs/Sigh.h"           // entt::sigh, entt::sink
#include "ecs/SparseSet.h"      // entt::basic_sparse_set
#include "ecs/Storage.h"        // entt::basic_storage, entt::storage_for_t
#include "ecs/TypeInfo.h"       // entt::type_index
#include "ecs/View.h"           // entt::basic_view, entt::exclude_t

namespace entt {

// basic_registry<entity>
//
// Entities: see entity_storage (creation reuses the most recently released id with
// its raised version first, `create(hint)` gives the hinted id when it is free).
//
// Storages: one per component type T, keyed by T's sequential type index (no RTTI);
// const and volatile qualifiers name the same storage. A storage is created by
// `storage<T>()` and by `emplace`-like calls, and by nothing else: lookups (`get`,
// `try_get`, `all_of`, `any_of`, `remove`, `view`, `find_storage`, `clear<T>`)
// never create one, so readers may use them concurrently under a shared lock. The
// registry remembers the creation order of its storages: `storage()` iterates them
// in that order (and in reverse with rbegin/rend), and `clear()` empties them last
// to first.
//
// References: storages never move once created (their address is stable for the
// life of the registry); element references follow basic_storage's rules.
//
// Threads: no locking inside; the registry has no shared state with other
// registries, so different registries may be used on different threads freely,
// and one registry under the callers' reader-writer lock.
//
// Not copyable, not movable: storages keep a pointer to their registry for signals.
template<typename Entity>
class basic_registry {
    static_assert(std::is_same_v<Entity, entity>, "only entt::entity ids are supported");

public:
    using entity_type = Entity;
    using version_type = entt_traits::version_type;
    using size_type = std::size_t;
    using context_type = registry_context;

    // One entry of the storage list: the type index and the storage.
    struct pool_entry {
        id_type first;
        basic_sparse_set* second;
    };
    // The storages in creation order (`begin`…`end`) or reverse (`rbegin`…`rend`).
    class storage_range {
    public:
        explicit storage_range(const std::vector<pool_entry>* pools) noexcept : pools_{pools} {}
        auto begin() const noexcept { return pools_->begin(); }
        auto end() const noexcept { return pools_->end(); }
        auto rbegin() const noexcept { return pools_->rbegin(); }
        auto rend() const noexcept { return pools_->rend(); }
        size_type size() const noexcept { return pools_->size(); }

    private:
        const std::vector<pool_entry>* pools_;
    };

    basic_registry() = default;
    basic_registry(const basic_registry&) = delete;
    basic_registry& operator=(const basic_registry&) = delete;
    ~basic_registry() {
        // Storages go last to first, like clear(), so that later types may refer to earlier ones.
        while (!owned_.empty()) owned_.pop_back();
    }

    // ---- entities ------------------------------------------------------------

    // A new entity without components: a released id (its version raised when it
    // was released) first, else the next index. `null` when all 2^24-1 are taken.
    entity_type create() { return created(entities_.emplace()); }
    // Exactly `hint` when its index is free; otherwise as create().
    entity_type create(entity_type hint) { return created(entities_.emplace(hint)); }
    // Fills [first, last) with new entities.
    template<typename It>
    void create(It first, It last) {
        for (; first != last; ++first) *first = create();
    }
    // Fills out[0 … n) with the entities of n create() calls; without construct listeners of
    // entt::entity the ids are stored on up to `threads` threads (entity_storage::generate).
    void create(entity_type* out, size_type n, unsigned threads) {
        if (!entityConstruct_.empty()) {
            for (size_type k = 0; k < n; ++k) out[k] = create();
            return;
        }
        entities_.generate(out, n, threads);
    }

    // True when `e` is live: index handed out and in use, same version.
    bool valid(entity_type e) const noexcept { return entities_.contains(e); }
    // Current version of `e`'s index (255 when the index was never handed out).
    version_type current(entity_type e) const noexcept { return entities_.current(e); }

    // Removes every component of `e` (storages in reverse creation order) and
    // releases the id, raising its version; returns the new version. `e` must be live.
    version_type destroy(entity_type e) {
        for (auto it = pools_.rbegin(); it != pools_.rend(); ++it) it->second->remove(e);
        return release(e);
    }
    template<typename It>
    void destroy(It first, It last) {
        for (; first != last; ++first) destroy(*first);
    }
    // Releases `e` (which must be live) without touching its components; the caller
    // has removed them. Returns the new version.
    version_type release(entity_type e) {
        if (!entityDestroy_.empty() && valid(e)) entityDestroy_.publish(*this, e);
        return entities_.erase(e);
    }

    // Reserves room for `n` entity ids.
    void reserve(size_type n) { entities_.reserve(n); }

    // True when `e` is in no storage.
    bool orphan(entity_type e) const noexcept {
        for (const auto& p : pools_) {
            if (p.second->contains(e)) return false;
        }
        return true;
    }

    // ---- storages ------------------------------------------------------------

    // The storage of T, created (appended to the creation order) when missing.
    // `storage<entt::entity>()` is the entity storage.
    template<typename T>
    decltype(auto) storage() {
        if constexpr (std::is_same_v<std::remove_cv_t<T>, entity_type>) {
            return (entities_);
        } else {
            using S = storage_for_t<T>;
            const id_type id = type_index<std::remove_cv_t<T>>::value();
            if (id < byType_.size() && byType_[id] != nullptr) return *static_cast<S*>(byType_[id]);
            auto owned = std::make_unique<S>(this);
            S* raw = owned.get();
            if (byType_.size() <= id) byType_.resize(id + 1, nullptr);
            byType_[id] = raw;
            pools_.push_back(pool_entry{id, raw});
            owned_.push_back(std::move(owned));
            return *raw;
        }
    }
    // On a const registry: the storage of T, or null (never creates).
    template<typename T>
    auto storage() const noexcept {
        if constexpr (std::is_same_v<std::remove_cv_t<T>, entity_type>) {
            return &entities_;
        } else {
            return find_storage<T>();
        }
    }
    // The storage of T, or null when the registry has none; never creates.
    template<typename T>
    storage_for_t<T>* find_storage() noexcept {
        const id_type id = type_index<std::remove_cv_t<T>>::value();
        return id < byType_.size() ? static_cast<storage_for_t<T>*>(byType_[id]) : nullptr;
    }
    template<typename T>
    const storage_for_t<T>* find_storage() const noexcept {
        return const_cast<basic_registry*>(this)->find_storage<T>();
    }
    // The storage of the type with sequential index `id`, or null.
    basic_sparse_set* storage(id_type id) noexcept { return id < byType_.size() ? byType_[id] : nullptr; }
    const basic_sparse_set* storage(id_type id) const noexcept {
        return id < byType_.size() ? byType_[id] : nullptr;
    }
    // Every storage, in creation order.
    storage_range storage() const noexcept { return storage_range{&pools_}; }

    // ---- components ----------------------------------------------------------

    // Adds T to `e` (which must not have it) and returns the element (nothing for
    // flag types). Fires construct. Whether `e` is live is not checked: partial undo
    // steps put saved ids back into pools as they are.
    template<typename T, typename... Args>
    decltype(auto) emplace(entity_type e, Args&&... args) {
        return storage<T>().emplace(e, std::forward<Args>(args)...);
    }
    // Adds T or replaces the existing element; returns the element. Fires construct
    // or update.
    template<typename T, typename... Args>
    decltype(auto) emplace_or_replace(entity_type e, Args&&... args) {
        auto& s = storage<T>();
        if (s.contains(e)) return replaceIn(s, e, std::forward<Args>(args)...);
        return s.emplace(e, std::forward<Args>(args)...);
    }
    // Replaces the T element of `e` (which must have it); returns it. Fires update.
    template<typename T, typename... Args>
    decltype(auto) replace(entity_type e, Args&&... args) {
        return replaceIn(storage<T>(), e, std::forward<Args>(args)...);
    }
    // Applies each func(T&) to the T element of `e` (which must have it). Fires update.
    template<typename T, typename... Func>
    decltype(auto) patch(entity_type e, Func&&... func) {
        return storage<T>().patch(e, std::forward<Func>(func)...);
    }
    // The T element of `e`, added from `args` when missing.
    template<typename T, typename... Args>
    decltype(auto) get_or_emplace(entity_type e, Args&&... args) {
        auto& s = storage<T>();
        if (T* found = s.try_get(e)) return *found;
        return s.emplace(e, std::forward<Args>(args)...);
    }

    // Removes the listed components that `e` has (no-op for the others);
    // swap-and-pop in each storage. Returns how many were removed.
    template<typename T, typename... Other>
    size_type remove(entity_type e) {
        size_type n = removeOne<T>(e);
        ((n += removeOne<Other>(e)), ...);
        return n;
    }
    // As remove, for entities that must have every listed component.
    template<typename T, typename... Other>
    void erase(entity_type e) {
        [[maybe_unused]] const size_type n = remove<T, Other...>(e);
        assert(n == 1 + sizeof...(Other) && "erase of a missing component");
    }

    // Empties the storages of the listed types; with no type, every storage (last
    // to first in creation order) and then releases every entity.
    template<typename... T>
    void clear() {
        if constexpr (sizeof...(T) == 0) {
            for (auto it = pools_.rbegin(); it != pools_.rend(); ++it) it->second->clear();
            entities_.release_all();
        } else {
            ((findClear<T>()), ...);
        }
    }

    template<typename... T>
    bool all_of(entity_type e) const noexcept {
        return (hasOne<T>(e) && ...);
    }
    template<typename... T>
    bool any_of(entity_type e) const noexcept {
        return (hasOne<T>(e) || ...);
    }

    // Elements of `e`, which must have them: a reference for one type, a tuple of
    // references for several.
    template<typename... T>
    decltype(auto) get(entity_type e) {
        if constexpr (sizeof...(T) == 1) return (find_storage<T>()->get(e), ...);
        else return std::forward_as_tuple(get<T>(e)...);
    }
    template<typename... T>
    decltype(auto) get(entity_type e) const {
        if constexpr (sizeof...(T) == 1) return (find_storage<T>()->get(e), ...);
        else return std::forward_as_tuple(get<T>(e)...);
    }
    // Pointer to the element (or a tuple of pointers), null when absent.
    template<typename... T>
    auto try_get(entity_type e) {
        if constexpr (sizeof...(T) == 1) return (tryOne<T>(e), ...);
        else return std::make_tuple(tryOne<T>(e)...);
    }
    template<typename... T>
    auto try_get(entity_type e) const {
        if constexpr (sizeof...(T) == 1) return (tryOneConst<T>(e), ...);
        else return std::make_tuple(tryOneConst<T>(e)...);
    }

    // ---- views and sorting ---------------------------------------------------

    // View over entities that have every Get and no Exclude (see basic_view).
    template<typename... Get, typename... Exclude>
    basic_view<get_t<Get...>, exclude_t<Exclude...>> view(exclude_t<Exclude...> = exclude_t<Exclude...>{}) {
        return basic_view<get_t<Get...>, exclude_t<Exclude...>>{find_storage<Get>()..., find_storage<Exclude>()...};
    }
    template<typename... Get, typename... Exclude>
    basic_view<get_t<const Get...>, exclude_t<Exclude...>> view(
        exclude_t<Exclude...> = exclude_t<Exclude...>{}) const {
        return basic_view<get_t<const Get...>, exclude_t<Exclude...>>{find_storage<Get>()...,
                                                                        find_storage<Exclude>()...};
    }

    // Permutes the storage of T so that views led by it yield ascending order under
    // `compare` (two entities, or two const T&). Missing storage: no-op.
    template<typename T, typename Compare>
    void sort(Compare compare) {
        if (auto* s = find_storage<T>()) s->sort(std::move(compare));
    }

    // ---- context and signals -------------------------------------------------

    context_type& ctx() noexcept { return context_; }
    const context_type& ctx() const noexcept { return context_; }

    // Signals of T's storage (creating it); listeners take (registry&, entity).
    // For T = entt::entity: construct fires after an id was created, destroy before
    // an id is released (after its components were removed).
    template<typename T>
    auto on_construct() {
        if constexpr (std::is_same_v<std::remove_cv_t<T>, entity_type>) return sink<entity_signal>{entityConstruct_};
        else return storage<T>().on_construct();
    }
    template<typename T>
    auto on_update() { return storage<T>().on_update(); }
    template<typename T>
    auto on_destroy() {
        if constexpr (std::is_same_v<std::remove_cv_t<T>, entity_type>) return sink<entity_signal>{entityDestroy_};
        else return storage<T>().on_destroy();
    }

private:
    using entity_signal = sigh<void(basic_registry&, entity_type)>;

    entity_type created(entity_type e) {
        if (!entityConstruct_.empty() && e != null) entityConstruct_.publish(*this, e);
        return e;
    }

    template<typename S, typename... Args>
    decltype(auto) replaceIn(S& s, entity_type e, Args&&... args) {
        using T = typename S::value_type;
        if constexpr (S::is_flag) {
            s.notifyUpdate(e);
        } else {
            T& elem = s.get(e);
            if constexpr (std::is_constructible_v<T, Args...>) elem = T(std::forward<Args>(args)...);
            else elem = T{std::forward<Args>(args)...};
            s.notifyUpdate(e);
            return s.get(e);
        }
    }
    template<typename T>
    size_type removeOne(entity_type e) {
        auto* s = find_storage<T>();
        return (s != nullptr && s->remove(e)) ? 1u : 0u;
    }
    template<typename T>
    void findClear() {
        if (auto* s = find_storage<T>()) s->clear();
    }
    template<typename T>
    bool hasOne(entity_type e) const noexcept {
        const auto* s = find_storage<T>();
        return s != nullptr && s->contains(e);
    }
    template<typename T>
    auto* tryOne(entity_type e) noexcept {
        auto* s = find_storage<T>();
        return s ? s->try_get(e) : nullptr;
    }
    template<typename T>
    auto* tryOneConst(entity_type e) const noexcept {
        const auto* s = find_storage<T>();
        return s ? s->try_get(e) : static_cast<const std::remove_cv_t<T>*>(nullptr);
    }

    entity_storage entities_;
    std::vector<basic_sparse_set*> byType_;          // type index → storage (null: none)
    std::vector<pool_entry> pools_;                  // creation order
    std::vector<std::unique_ptr<basic_sparse_set>> owned_;
    context_type context_;
    entity_signal entityConstruct_;
    entity_signal entityDestroy_;
};

using registry = basic_registry<entity>;

}  // namespace entt
