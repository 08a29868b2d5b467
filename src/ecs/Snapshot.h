// Snapshots of a registry: a writer that hands every id and every storage's entries
// to an output archive, and a loader that rebuilds a registry with exactly those ids.
#pragma once

#include <algorithm>    // std::min
#include <cstdint>      // std::uint32_t
#include <type_traits>  // std::is_same_v, std::remove_cv_t
#include <vector>       // std::vector

#include "ecs/Entity.h"    // entt::entity, entt::null
#include "ecs/Registry.h"  // entt::basic_registry

namespace entt {

// basic_snapshot: writes sections through an archive, a callable with overloads
// for `std::uint32_t` (counts), `entity` (ids) and `const T&` (elements of each
// data type written); the archive decides the encoding.
//
// get<entity>(archive): the packed size of the entity storage (live and released
// ids), the number in use, then every id in packed order.
// get<T>(archive): the storage's size, then for each packed position from 0 to
// size-1 its entity and, for data types, its element. A missing storage is written
// as the count 0.
// The registry is only read. Complexity: linear in what is written.
template<typename Registry>
class basic_snapshot {
public:
    explicit basic_snapshot(const Registry& registry) noexcept : reg_{&registry} {}

    template<typename T, typename Archive>
    const basic_snapshot& get(Archive& archive) const {
        if constexpr (std::is_same_v<std::remove_cv_t<T>, typename Registry::entity_type>) {
            const auto* ents = reg_->template storage<entity>();
            archive(static_cast<std::uint32_t>(ents->size()));
            archive(static_cast<std::uint32_t>(ents->in_use()));
            for (std::size_t i = 0, n = ents->size(); i < n; ++i) archive(ents->data()[i]);
        } else {
            const auto* s = reg_->template find_storage<T>();
            if (s == nullptr) {
                archive(std::uint32_t{0});
                return *this;
            }
            archive(static_cast<std::uint32_t>(s->size()));
            for (std::size_t i = 0, n = s->size(); i < n; ++i) {
                archive(s->data()[i]);
                if constexpr (!storage_for_t<T>::is_flag) archive(s->element_at(i));
            }
        }
        return *this;
    }

private:
    const Registry* reg_;
};

// basic_snapshot_loader: reads what basic_snapshot wrote, through an archive with
// overloads for `std::uint32_t&`, `entity&` and `T&`. The archive leaves a target
// unchanged when it runs short; the loader then sees a count of 0 or a null id and
// stops that section, so a short input never loops or allocates unboundedly.
//
// Construction clears the registry: every storage, last to first in creation order,
// then every live id is released.
// get<entity>(archive): reserves the saved count, re-creates every saved id exactly
// (index and version, in saved order; an id with an index not below the saved count
// ends the section) and sets the in-use count to the saved one,
// so that ids free at the recording are free again.
// get<T>(archive): for each entry reads the id (a null id, or one whose index lies
// beyond the entity storage, ends the section: only damaged input holds them), makes
// the id live when it is not, reads the element into a value-initialised T and adds
// it; entries are appended, so the storage regains the saved order. An id listed
// twice keeps its last element.
// orphans(): releases every live id that no storage holds.
template<typename Registry>
class basic_snapshot_loader {
public:
    explicit basic_snapshot_loader(Registry& registry) : reg_{&registry} { reg_->clear(); }

    template<typename T, typename Archive>
    basic_snapshot_loader& get(Archive& archive) {
        if constexpr (std::is_same_v<std::remove_cv_t<T>, typename Registry::entity_type>) {
            auto& ents = reg_->template storage<entity>();
            std::uint32_t count = 0;
            archive(count);
            std::uint32_t inUse = 0;
            archive(inUse);
            ents.reserve(std::min<std::uint32_t>(count, entt_traits::entity_mask));
            std::size_t restored = 0;
            for (std::uint32_t i = 0; i < count; ++i) {
                entity e{null};
                archive(e);
                if (e == null || to_entity(e) >= count) break;  // damaged input
                reg_->create(e);
                ++restored;
            }
            ents.in_use(std::min<std::size_t>({inUse, restored, ents.size()}));
        } else {
            auto& s = reg_->template storage<T>();
            // Every id of a pool was listed in the entity section, so an index beyond
            // the entity storage can only come from damaged input.
            const std::size_t limit = reg_->template storage<entity>().size();
            std::uint32_t count = 0;
            archive(count);
            for (std::uint32_t i = 0; i < count; ++i) {
                entity e{null};
                archive(e);
                if (e == null || to_entity(e) >= limit) break;  // damaged input
                if (!reg_->valid(e) && reg_->create(e) != e) break;  // index live under another version
                if constexpr (storage_for_t<T>::is_flag) {
                    if (!s.contains(e)) s.emplace(e);
                } else {
                    std::remove_cv_t<T> value{};
                    archive(value);
                    if (auto* existing = s.try_get(e)) *existing = std::move(value);
                    else s.emplace(e, std::move(value));
                }
            }
        }
        return *this;
    }

    // Releases every live id that no storage holds. Linear in ids plus entries.
    basic_snapshot_loader& orphans() {
        const auto& ents = *static_cast<const Registry&>(*reg_).template storage<entity>();
        std::vector<bool> held(ents.size(), false);
        for (const auto& entry : reg_->storage()) {
            for (auto it = entry.second->rbegin(); it != entry.second->rend(); ++it) {
                const auto idx = to_entity(*it);
                if (idx < held.size() && reg_->valid(*it)) held[idx] = true;
            }
        }
        std::vector<entity> free;
        for (std::size_t i = 0, n = ents.in_use(); i < n; ++i) {
            if (!held[to_entity(ents.data()[i])]) free.push_back(ents.data()[i]);
        }
        for (entity e : free) reg_->release(e);
        return *this;
    }

private:
    Registry* reg_;
};

using snapshot = basic_snapshot<registry>;
using snapshot_loader = basic_snapshot_loader<registry>;

}  // namespace entt
