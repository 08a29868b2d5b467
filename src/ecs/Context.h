// Context variables of a registry: at most one value per type, found by the type's
// hash and checked against its type index.
#pragma once

#include <cassert>      // assert
#include <memory>       // std::unique_ptr
#include <type_traits>  // std::is_constructible_v
#include <utility>      // std::forward, std::move
#include <vector>       // std::vector

#include "ecs/TypeInfo.h"  // entt::type_id

namespace entt {

// registry_context: typed values owned by the registry. Values live on the heap, so
// a reference stays valid until that value is erased or the context is destroyed
// (inserting other values never moves it). Order of values is not observable.
// Complexity: lookups are linear in the number of values (a handful per registry).
// Not thread-safe: callers lock (the structure lock) around every access.
class registry_context {
    struct holder {
        virtual ~holder() = default;
        type_info info;
        explicit holder(const type_info& i) noexcept : info{i} {}
    };
    template<typename T>
    struct holderOf final : holder {
        T value;
        template<typename... Args>
        explicit holderOf(Args&&... args)
            : holder{type_id<T>()}, value(makeValue(std::forward<Args>(args)...)) {}
        template<typename... Args>
        static T makeValue(Args&&... args) {
            if constexpr (std::is_constructible_v<T, Args...>) return T(std::forward<Args>(args)...);
            else return T{std::forward<Args>(args)...};
        }
    };

public:
    registry_context() = default;
    registry_context(const registry_context&) = delete;
    registry_context& operator=(const registry_context&) = delete;

    // Builds the T value from `args` unless one exists; returns the stored value
    // (an existing value is kept unchanged).
    template<typename T, typename... Args>
    T& emplace(Args&&... args) {
        if (T* existing = find<T>()) return *existing;
        auto h = std::make_unique<holderOf<T>>(std::forward<Args>(args)...);
        T& ref = h->value;
        values_.push_back(std::move(h));
        return ref;
    }

    // Stores `value`, replacing an existing T value; returns the stored value.
    template<typename T>
    std::remove_cvref_t<T>& insert_or_assign(T&& value) {
        using U = std::remove_cvref_t<T>;
        if (U* existing = find<U>()) {
            *existing = std::forward<T>(value);
            return *existing;
        }
        return emplace<U>(std::forward<T>(value));
    }

    // Removes the T value; returns whether there was one.
    template<typename T>
    bool erase() {
        const type_info& info = type_id<T>();
        for (auto it = values_.begin(); it != values_.end(); ++it) {
            if ((*it)->info.hash() == info.hash() && (*it)->info == info) {
                values_.erase(it);
                return true;
            }
        }
        return false;
    }

    // The T value, or null.
    template<typename T>
    T* find() noexcept {
        return const_cast<T*>(static_cast<const registry_context&>(*this).find<T>());
    }
    template<typename T>
    const T* find() const noexcept {
        using U = std::remove_cvref_t<T>;
        const type_info& info = type_id<U>();
        for (const auto& h : values_) {
            if (h->info.hash() == info.hash() && h->info == info) {
                return &static_cast<const holderOf<U>*>(h.get())->value;
            }
        }
        return nullptr;
    }

    // The T value, which must exist.
    template<typename T>
    T& get() noexcept {
        T* v = find<T>();
        assert(v && "no such context value");
        return *v;
    }
    template<typename T>
    const T& get() const noexcept {
        const T* v = find<T>();
        assert(v && "no such context value");
        return *v;
    }

    template<typename T>
    bool contains() const noexcept { return find<T>() != nullptr; }

private:
    std::vector<std::unique_ptr<holder>> values_;
};

}  // namespace entt
