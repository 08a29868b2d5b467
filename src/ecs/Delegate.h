// A non-owning callable: a free function or a member function bound to an instance,
// stored as two pointers, comparable, never allocating.
#pragma once

#include <functional>   // std::invoke
#include <type_traits>  // std::is_void_v
#include <utility>      // std::forward

namespace entt {

template<typename>
class delegate;

// delegate<Ret(Args...)>: calls a function chosen at compile time (`Candidate`),
// optionally with an instance as first argument. The instance is not owned and must
// outlive the connection. Two delegates are equal when they name the same candidate
// and the same instance.
template<typename Ret, typename... Args>
class delegate<Ret(Args...)> {
    using function_type = Ret(void*, Args...);

public:
    delegate() noexcept = default;

    // A free function or a captureless callable constant invocable with Args.
    template<auto Candidate>
    void connect() noexcept {
        instance_ = nullptr;
        fn_ = [](void*, Args... args) -> Ret {
            if constexpr (std::is_void_v<Ret>) std::invoke(Candidate, std::forward<Args>(args)...);
            else return Ret(std::invoke(Candidate, std::forward<Args>(args)...));
        };
    }

    // A member function (or a free function taking T& first) bound to `instance`.
    template<auto Candidate, typename T>
    void connect(T& instance) noexcept {
        instance_ = const_cast<void*>(static_cast<const void*>(&instance));
        fn_ = [](void* p, Args... args) -> Ret {
            T& obj = *static_cast<T*>(p);
            if constexpr (std::is_void_v<Ret>) std::invoke(Candidate, obj, std::forward<Args>(args)...);
            else return Ret(std::invoke(Candidate, obj, std::forward<Args>(args)...));
        };
    }

    void reset() noexcept { instance_ = nullptr; fn_ = nullptr; }
    const void* data() const noexcept { return instance_; }  // the bound instance, or null
    explicit operator bool() const noexcept { return fn_ != nullptr; }

    // Calls the candidate; the delegate must be connected.
    Ret operator()(Args... args) const { return fn_(instance_, std::forward<Args>(args)...); }

    bool operator==(const delegate& other) const noexcept {
        return fn_ == other.fn_ && instance_ == other.instance_;
    }

private:
    void* instance_ = nullptr;
    function_type* fn_ = nullptr;
};

}  // namespace entt
