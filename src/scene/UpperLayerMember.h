// UpperLayerMember: a member of Structure whose type belongs to a library above the structure
// model (the bond manager, the molecule list, the undo history). The structure owns it through
// a pointer, so scene/ needs only its name; the type's own layer completes it where it is used.
#pragma once

#include <atomic>   // the published object
#include <mutex>    // std::once_flag, std::call_once

class Structure;

// Used like an owning pointer that is never null: `->` and `*` create the object as T(owner) on
// the first use, on whichever thread comes first (concurrent first uses wait for that one
// creation); every later use is one acquire load. The deleter is recorded with the creation, at
// a use where T is complete, so the structure's destructor needs no definition of T. The object
// lives as long as the member and is never replaced; a T made on first use is in the same state
// as one made with its structure, since each is constructed empty around its owner.
template<typename T>
class UpperLayerMember {
public:
    explicit UpperLayerMember(Structure* owner) : owner(owner) {}
    UpperLayerMember(const UpperLayerMember&) = delete;
    UpperLayerMember& operator=(const UpperLayerMember&) = delete;
    ~UpperLayerMember()
    {
        if (T* made = object.load(std::memory_order_acquire))
            destroy(made);
    }

    T* operator->() { return &get(); }
    const T* operator->() const { return &get(); }
    T& operator*() { return get(); }
    const T& operator*() const { return get(); }

private:
    T& get() const
    {
        T* made = object.load(std::memory_order_acquire);
        if (made == nullptr) [[unlikely]]
            made = create();
        return *made;
    }

    T* create() const
    {
        std::call_once(once, [this] {
            destroy = [](T* made) { delete made; };
            object.store(new T(owner), std::memory_order_release);
        });
        return object.load(std::memory_order_acquire);
    }

    Structure* const owner;
    mutable std::once_flag once;
    mutable std::atomic<T*> object{nullptr};
    mutable void (*destroy)(T*) = nullptr;   // written once, before object is published
};
