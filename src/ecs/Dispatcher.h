// The event dispatcher: per event type a queue of pending events and a list of
// listeners, delivered on request (update) or at once (trigger).
#pragma once

#include <cstddef>      // std::size_t
#include <cstdint>      // std::uint64_t
#include <deque>        // std::deque
#include <memory>       // std::unique_ptr
#include <type_traits>  // std::decay_t, std::is_constructible_v
#include <utility>      // std::forward, std::move
#include <vector>       // std::vector

#include "ecs/Sigh.h"      // entt::sigh, entt::sink
#include "ecs/TypeInfo.h"  // entt::type_index

namespace entt {

// dispatcher
//
// Types: each event type E gets its queue and listener list the first time it is
// used (sink, enqueue, clear, update<E>, size<E>; trigger does not create one), keyed by E's sequential
// type index (no RTTI). The dispatcher remembers that creation order.
//
// Listeners: `sink<E>().connect<&H::onE>(h)` connects a member function taking
// `E&` or `const E&`; connecting the same function with the same instance again
// leaves one connection; listeners of one type run in connection order.
// `sink<E>().disconnect()` removes them all, `disconnect<&H::onE>(h)` one,
// `disconnect(&h)` every listener bound to h.
//
// trigger<E>(e): runs the listeners at once, on the calling thread; the queue is
// not touched.
// enqueue<E>(args…): appends an event to E's queue. Queued events have stable
// addresses: a listener may enqueue (its own type included) while it holds the
// event it was given.
// update(): for every type in creation order (types created during the pass are
// reached in the same pass), delivers the n events queued when the type's turn
// began, oldest first, and then erases exactly those n. Events a listener enqueues
// for its own or an earlier type therefore wait for the next update; for a later
// type they are delivered in the same pass.
// Re-entry: a listener may call update() (a modal loop running a frame) or clear()
// while a delivery is in progress. Every event is delivered at most once and none
// is lost: a nested update delivers only the events that no running delivery has
// handed out yet, and the outer delivery goes on after them; clear destroys the
// events nobody has been handed yet (the one being delivered stays valid until its
// listeners return). Erasing delivered events waits until no delivery of that type
// is running.
//
// Threads: no locking inside. The owner serialises enqueue, update, clear, size
// and connections (the application does so under its own recursive dispatcher
// mutex). trigger only reads the dispatcher, so several threads may trigger at
// once, also while an update runs, as long as nobody connects or disconnects
// listeners and the type was used before (wiring uses every type).
// Complexity: enqueue amortised O(1); trigger O(listeners); update O(types +
// events × listeners).
class dispatcher {
    struct basic_pool {
        virtual ~basic_pool() = default;
        virtual void publish() = 0;
        virtual void clear() = 0;
        virtual std::size_t size() const noexcept = 0;
        virtual void disconnect(const void* instance) = 0;
    };

    template<typename E>
    struct pool final : basic_pool {
        using signal_type = sigh<void(E&)>;

        void publish() override {
            const std::uint64_t end = base + events.size();  // what is queued now
            while (next < end && next < base + events.size()) {
                E& event = events[static_cast<std::size_t>(next - base)];
                ++next;
                ++inFlight;
                signal.publish(event);
                --inFlight;
            }
            trim();
        }
        void clear() override {
            // Only events nobody has been handed yet; delivered ones go in trim().
            while (base + events.size() > next) events.pop_back();
            trim();
        }
        std::size_t size() const noexcept override {
            return static_cast<std::size_t>(base + events.size() - next);
        }
        void disconnect(const void* instance) override { entt::sink<signal_type>{signal}.disconnect(instance); }

        void trim() {
            if (inFlight != 0) return;
            while (base < next) {
                events.pop_front();
                ++base;
            }
        }

        signal_type signal;
        std::deque<E> events;    // deque: push_back and pop_front/back keep other addresses
        std::uint64_t base = 0;  // sequence number of events.front()
        std::uint64_t next = 0;  // sequence number of the first event not handed out
        int inFlight = 0;        // deliveries of this type currently running
    };

public:
    dispatcher() = default;
    dispatcher(const dispatcher&) = delete;
    dispatcher& operator=(const dispatcher&) = delete;

    // The connecting face of E's listener list.
    template<typename E>
    entt::sink<sigh<void(E&)>> sink() {
        return entt::sink<sigh<void(E&)>>{assure<E>().signal};
    }

    // Runs E's listeners now with `event` (default-constructed when omitted).
    // Looks the type up without creating it (no listener, nothing to do), so that
    // triggers from worker threads only read the dispatcher.
    template<typename E>
    void trigger(E&& event = {}) {
        using T = std::decay_t<E>;
        T& ref = event;
        if (pool<T>* p = find<T>()) p->signal.publish(ref);
    }

    // Appends an event built from `args` (braced initialisation for aggregates).
    template<typename E, typename... Args>
    void enqueue(Args&&... args) {
        auto& p = assure<E>();
        if constexpr (std::is_constructible_v<E, Args...>) p.events.emplace_back(std::forward<Args>(args)...);
        else p.events.push_back(E{std::forward<Args>(args)...});
    }
    // Appends `event` (moved in).
    template<typename E>
    void enqueue(E&& event) {
        assure<std::decay_t<E>>().events.push_back(std::forward<E>(event));
    }

    // Destroys the undelivered events of E (of every type with no argument).
    template<typename E>
    void clear() {
        assure<E>().clear();
    }
    void clear() {
        for (std::size_t i = 0; i < pools_.size(); ++i) pools_[i]->clear();
    }

    // Delivers the queued events of E only.
    template<typename E>
    void update() {
        assure<E>().publish();
    }
    // Delivers the queued events of every type, in creation order.
    void update() {
        for (std::size_t i = 0; i < pools_.size(); ++i) pools_[i]->publish();
    }

    // Undelivered events of E (of every type with no argument).
    template<typename E>
    std::size_t size() {
        return assure<E>().size();
    }
    std::size_t size() const noexcept {
        std::size_t n = 0;
        for (const auto& p : pools_) n += p->size();
        return n;
    }

    // Disconnects every listener bound to `instance`, of every type.
    template<typename T>
    void disconnect(const T* instance) {
        for (const auto& p : pools_) p->disconnect(instance);
    }

private:
    template<typename E>
    pool<E>* find() noexcept {
        const id_type id = type_index<std::remove_cv_t<E>>::value();
        return id < byType_.size() ? static_cast<pool<E>*>(byType_[id]) : nullptr;
    }

    template<typename E>
    pool<E>& assure() {
        const id_type id = type_index<std::remove_cv_t<E>>::value();
        if (id < byType_.size() && byType_[id] != nullptr) return *static_cast<pool<E>*>(byType_[id]);
        auto owned = std::make_unique<pool<E>>();
        pool<E>* raw = owned.get();
        if (byType_.size() <= id) byType_.resize(id + 1, nullptr);
        byType_[id] = raw;
        pools_.push_back(std::move(owned));  // pools never move: raw stays valid
        return *raw;
    }

    std::vector<basic_pool*> byType_;  // type index → pool (null: not used yet)
    std::vector<std::unique_ptr<basic_pool>> pools_;  // creation order
};

}  // namespace entt
