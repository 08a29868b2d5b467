// Entity identifiers: a 32-bit value, low 24 bits index, high 8 bits version.
#pragma once

#include <cstdint>      // std::uint32_t

namespace entt {

using id_type = std::uint32_t;  // type ids, hashes and entity integrals

// An entity is a plain 32-bit id. Its index bits name a slot of the registry, its
// version bits tell a live id from stale copies of a released one.
enum class entity : std::uint32_t {};

// Layout of an entity id. The version counts 0 … 254 and then wraps to 0: the value
// 255 (all ones) is never produced by a release, so that an id with all bits set
// (`null`) can never be confused with a live id of index 0xFFFFFF (which is not
// allocated either).
struct entt_traits {
    using entity_type = std::uint32_t;
    using version_type = std::uint8_t;
    static constexpr entity_type entity_mask = 0xFFFFFFu;  // index bits
    static constexpr entity_type version_mask = 0xFFu;     // version bits, after shifting
    static constexpr int entity_shift = 24;
    static constexpr entity_type max_index = entity_mask - 1u;  // highest index a registry hands out

    static constexpr entity_type to_integral(entity e) noexcept { return static_cast<entity_type>(e); }
    static constexpr entity_type to_entity(entity e) noexcept { return to_integral(e) & entity_mask; }
    static constexpr version_type to_version(entity e) noexcept {
        return static_cast<version_type>(to_integral(e) >> entity_shift);
    }
    static constexpr entity construct(entity_type index, entity_type version) noexcept {
        return static_cast<entity>((index & entity_mask) | ((version & version_mask) << entity_shift));
    }
    // The version a released id gets: one more, wrapping 254 → 0 (255 is reserved).
    static constexpr version_type next_version(version_type v) noexcept {
        return v >= 254u ? version_type{0} : static_cast<version_type>(v + 1u);
    }
};

constexpr entt_traits::entity_type to_integral(entity e) noexcept { return entt_traits::to_integral(e); }
constexpr entt_traits::entity_type to_entity(entity e) noexcept { return entt_traits::to_entity(e); }
constexpr entt_traits::version_type to_version(entity e) noexcept { return entt_traits::to_version(e); }

// The null entity: any id whose index bits are all ones compares equal to `null`,
// whatever its version. Converting `null` gives 0xFFFFFFFF.
struct null_t {
    constexpr operator entity() const noexcept { return static_cast<entity>(0xFFFFFFFFu); }
    constexpr bool operator==(null_t) const noexcept { return true; }
    constexpr bool operator==(entity e) const noexcept {
        return entt_traits::to_entity(e) == entt_traits::entity_mask;
    }
};
constexpr bool operator==(entity e, null_t n) noexcept { return n == e; }
constexpr bool operator!=(entity e, null_t n) noexcept { return !(n == e); }
constexpr bool operator!=(null_t n, entity e) noexcept { return !(n == e); }

inline constexpr null_t null{};

}  // namespace entt
