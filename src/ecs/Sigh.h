// A signal handler (a list of delegates called in connection order) and its sink,
// the object through which listeners are connected and disconnected.
#pragma once

#include <atomic>   // std::atomic
#include <cstddef>  // std::size_t
#include <utility>  // std::forward
#include <vector>   // std::vector

#include "ecs/Delegate.h"  // entt::delegate

namespace entt {

template<typename>
class sigh;
template<typename>
class sink;

// sigh<void(Args...)>: listeners are called in the order in which they were
// connected. Connecting or disconnecting from inside a publication is allowed:
// a listener connected during a publication is first called by the next one; a
// listener disconnected during a publication is not called after that moment.
// Threads: publications may run on several threads at once as long as nobody
// connects or disconnects meanwhile (the listener list is only read then);
// connecting and disconnecting need exclusive access.
template<typename Ret, typename... Args>
class sigh<Ret(Args...)> {
    friend class sink<sigh<Ret(Args...)>>;

public:
    using delegate_type = delegate<void(Args...)>;

    // Number of connected listeners.
    std::size_t size() const noexcept {
        std::size_t n = 0;
        for (const auto& d : calls_) n += d ? 1u : 0u;
        return n;
    }
    bool empty() const noexcept { return size() == 0; }

    // Calls every listener connected when the publication begins, in connection order.
    void publish(Args... args) {
        publishing_.fetch_add(1, std::memory_order_relaxed);
        const std::size_t n = calls_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (calls_[i]) calls_[i](args...);
        }
        if (publishing_.fetch_sub(1, std::memory_order_relaxed) == 1 && holes_) compact();
    }

private:
    void add(const delegate_type& d) {
        remove(d);  // connecting the same pair again replaces it
        calls_.push_back(d);
    }
    void remove(const delegate_type& d) {
        eraseIf([&](const delegate_type& c) { return c == d; });
    }
    void removeInstance(const void* instance) {
        eraseIf([&](const delegate_type& c) { return c.data() == instance; });
    }
    void removeAll() {
        eraseIf([](const delegate_type&) { return true; });
    }
    // Entries are emptied in place and compacted only outside a publication, so that
    // a publication in progress keeps valid indices.
    template<typename Pred>
    void eraseIf(Pred pred) {
        for (auto& c : calls_) {
            if (c && pred(c)) {
                c.reset();
                holes_ = true;
            }
        }
        if (publishing_.load(std::memory_order_relaxed) == 0 && holes_) compact();
    }
    void compact() {
        std::erase_if(calls_, [](const delegate_type& c) { return !c; });
        holes_ = false;
    }

    std::vector<delegate_type> calls_;
    std::atomic<int> publishing_{0};  // publications running (several threads may trigger)
    bool holes_ = false;
};

// The connecting face of a sigh. A sink is a light handle; it refers to its signal
// and must not outlive it.
template<typename Ret, typename... Args>
class sink<sigh<Ret(Args...)>> {
    using signal_type = sigh<Ret(Args...)>;
    using delegate_type = typename signal_type::delegate_type;

public:
    explicit sink(signal_type& signal) noexcept : signal_{&signal} {}

    // Free function listener. Connecting it again leaves one connection.
    template<auto Candidate>
    void connect() {
        delegate_type d;
        d.template connect<Candidate>();
        signal_->add(d);
    }
    // Member function listener bound to `instance`. Connecting the same pair again
    // leaves one connection.
    template<auto Candidate, typename T>
    void connect(T& instance) {
        delegate_type d;
        d.template connect<Candidate>(instance);
        signal_->add(d);
    }

    template<auto Candidate>
    void disconnect() {
        delegate_type d;
        d.template connect<Candidate>();
        signal_->remove(d);
    }
    template<auto Candidate, typename T>
    void disconnect(T& instance) {
        delegate_type d;
        d.template connect<Candidate>(instance);
        signal_->remove(d);
    }
    // Every listener bound to `instance`.
    template<typename T>
    void disconnect(const T* instance) { signal_->removeInstance(instance); }
    // Every listener.
    void disconnect() { signal_->removeAll(); }

    bool empty() const noexcept { return signal_->empty(); }
    std::size_t size() const noexcept { return signal_->size(); }

private:
    signal_type* signal_;
};

}  // namespace entt
