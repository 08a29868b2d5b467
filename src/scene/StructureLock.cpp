#include "scene/StructureLock.h"

#include <cstdio>
#include <cstdlib>

// Each thread keeps a short list of the structure locks and mutexes it holds. Nesting is shallow
// (a thread holds the locks of at most a few structures at once), so a fixed array suffices;
// overflowing it is itself reported as misuse.

namespace {

enum class Hold : std::uint8_t { Shared, Exclusive, Mutex };

struct HeldLock {
    const void* lock;
    Hold hold;
};

constexpr int kMaxHeld = 32;

struct HeldLocks {
    HeldLock entries[kMaxHeld];
    int count = 0;
};

thread_local HeldLocks tHeld;

[[noreturn]] void lockMisuse(const char* what)
{
    std::fprintf(stderr, "Structure lock misuse: %s\n", what);
    std::fflush(stderr);
    std::abort();
}

int findHeld(const void* lock)
{
    for (int i = tHeld.count - 1; i >= 0; --i)
        if (tHeld.entries[i].lock == lock)
            return i;
    return -1;
}

void pushHeld(const void* lock, Hold hold)
{
    if (tHeld.count == kMaxHeld)
        lockMisuse("too many structure locks held by one thread");
    tHeld.entries[tHeld.count++] = {lock, hold};
}

void popHeld(const void* lock, Hold hold, const char* notHeldMessage)
{
    const int i = findHeld(lock);
    if (i < 0 || tHeld.entries[i].hold != hold)
        lockMisuse(notHeldMessage);
    tHeld.entries[i] = tHeld.entries[tHeld.count - 1];
    --tHeld.count;
}

// Taking a structure lock while holding its own structure mutex inverts the lock order.
void checkNotHoldingMutexOf(const StructureLock* lock)
{
    for (int i = 0; i < tHeld.count; ++i)
        if (tHeld.entries[i].hold == Hold::Mutex &&
            *static_cast<const StructureLock* const*>(tHeld.entries[i].lock) == lock)
            lockMisuse("structure lock requested while holding the structure mutex");
}

void checkBeforeLock(const StructureLock* lock)
{
    if (findHeld(lock) >= 0)
        lockMisuse("structure lock requested again by a thread that already holds it (not recursive)");
    checkNotHoldingMutexOf(lock);
}

}  // namespace

void StructureLock::lock()
{
    checkBeforeLock(this);
    mutex_.lock();
    pushHeld(this, Hold::Exclusive);
}

bool StructureLock::try_lock()
{
    checkBeforeLock(this);
    if (!mutex_.try_lock())
        return false;
    pushHeld(this, Hold::Exclusive);
    return true;
}

void StructureLock::unlock()
{
    popHeld(this, Hold::Exclusive, "exclusive structure lock released by a thread that does not hold it");
    mutex_.unlock();
}

void StructureLock::lock_shared()
{
    checkBeforeLock(this);
    mutex_.lock_shared();
    pushHeld(this, Hold::Shared);
}

bool StructureLock::try_lock_shared()
{
    checkBeforeLock(this);
    if (!mutex_.try_lock_shared())
        return false;
    pushHeld(this, Hold::Shared);
    return true;
}

void StructureLock::unlock_shared()
{
    popHeld(this, Hold::Shared, "shared structure lock released by a thread that does not hold it");
    mutex_.unlock_shared();
}

bool StructureLock::heldByThisThread() const
{
    return findHeld(this) >= 0;
}

// The held-lock record of a structure mutex points at its structureLock_ member, through which
// checkNotHoldingMutexOf finds the structure lock it belongs to.

void StructureMutex::lock()
{
    if (findHeld(&structureLock_) >= 0)
        lockMisuse("structure mutex requested again by a thread that already holds it");
    mutex_.lock();
    pushHeld(&structureLock_, Hold::Mutex);
}

bool StructureMutex::try_lock()
{
    if (findHeld(&structureLock_) >= 0)
        lockMisuse("structure mutex requested again by a thread that already holds it");
    if (!mutex_.try_lock())
        return false;
    pushHeld(&structureLock_, Hold::Mutex);
    return true;
}

void StructureMutex::unlock()
{
    popHeld(&structureLock_, Hold::Mutex, "structure mutex released by a thread that does not hold it");
    mutex_.unlock();
}

bool StructureMutex::heldByThisThread() const
{
    return findHeld(&structureLock_) >= 0;
}
