// Type identity without RTTI: a sequential index per type from one process-wide
// counter, plus the type's name and its 32-bit FNV-1a hash.
#pragma once

#include <cstddef>      // std::size_t
#include <string_view>  // std::string_view
#include <type_traits>  // std::remove_cvref_t

#include "ecs/Entity.h"  // entt::id_type

namespace entt {

namespace internal {
// Next free sequential type index; thread-safe (an atomic counter, the only global
// mutable state of the ecs layer). Defined in TypeInfo.cpp so that every library of
// the program shares one counter.
id_type nextTypeIndex() noexcept;

template<typename T>
constexpr std::string_view prettyFunction() noexcept {
    return __PRETTY_FUNCTION__;
}

// Extracts "Ns::Type" from g++'s "... [with T = Ns::Type; ...]" or "... [with T = Ns::Type]".
constexpr std::string_view extractTypeName(std::string_view pretty) noexcept {
    constexpr std::string_view key = "T = ";
    const std::size_t start = pretty.find(key);
    if (start == std::string_view::npos) return pretty;
    std::string_view rest = pretty.substr(start + key.size());
    std::size_t end = rest.find(';');
    if (end == std::string_view::npos) end = rest.rfind(']');
    return end == std::string_view::npos ? rest : rest.substr(0, end);
}

constexpr id_type fnv1a(std::string_view text) noexcept {
    id_type h = 2166136261u;
    for (char c : text) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    return h;
}
}  // namespace internal

// Sequential index of a type: assigned on first use (thread-safe static
// initialisation), dense from 0, stable for the life of the process, not across runs.
template<typename T>
struct type_index {
    static id_type value() noexcept {
        static const id_type index = internal::nextTypeIndex();
        return index;
    }
};

// Name of a type as the compiler spells it ("Scene::BondStatistics"); compile-time.
template<typename T>
struct type_name {
    static constexpr std::string_view value() noexcept {
        return internal::extractTypeName(internal::prettyFunction<T>());
    }
};

// 32-bit FNV-1a hash of the type's name; compile-time and equal across runs.
template<typename T>
struct type_hash {
    static constexpr id_type value() noexcept { return internal::fnv1a(type_name<T>::value()); }
};

// What `type_id<T>()` answers: index, hash and name of one type.
class type_info {
public:
    constexpr type_info(id_type index, id_type hash, std::string_view name) noexcept
        : index_{index}, hash_{hash}, name_{name} {}
    constexpr id_type index() const noexcept { return index_; }      // sequential index
    constexpr id_type hash() const noexcept { return hash_; }        // FNV-1a of the name
    constexpr std::string_view name() const noexcept { return name_; }
    constexpr bool operator==(const type_info& other) const noexcept { return index_ == other.index_; }

private:
    id_type index_;
    id_type hash_;
    std::string_view name_;
};

// Type information of T (cv and reference qualifiers are dropped); built once, on
// first use, with thread-safe static initialisation.
namespace internal {
template<typename U>
const type_info& typeInfoOf() noexcept {
    static const type_info info{type_index<U>::value(), type_hash<U>::value(), type_name<U>::value()};
    return info;
}
}  // namespace internal

template<typename T>
const type_info& type_id() noexcept {
    return internal::typeInfoOf<std::remove_cvref_t<T>>();
}

}  // namespace entt
