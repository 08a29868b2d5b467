// The structure lock: a reader-writer lock that is not recursive. Several accessors take it
// themselves, so a thread that already holds it and asks again would deadlock silently; the
// lock remembers which locks each thread holds and ends the program with a message instead.
// The same check guards the structure mutex, which must never be held while the structure
// lock is asked for (lock order: structure lock, then structure mutex).
#pragma once

#include <cstdint>        // the held-lock records
#include <mutex>          // std::mutex
#include <shared_mutex>   // std::shared_mutex

// A std::shared_mutex with misuse checks: taking it again on a thread that holds it (shared or
// exclusive), releasing it on a thread that does not hold it, or taking it while the thread
// holds the structure mutex of the same structure, ends the program with a message.
// Satisfies SharedLockable and Lockable, so std::shared_lock and std::unique_lock work on it.
class StructureLock {
public:
    StructureLock() = default;
    StructureLock(const StructureLock&) = delete;
    StructureLock& operator=(const StructureLock&) = delete;

    void lock();
    bool try_lock();
    void unlock();
    void lock_shared();
    bool try_lock_shared();
    void unlock_shared();

    // Whether the calling thread holds this lock (shared or exclusive); for assertions.
    bool heldByThisThread() const;

private:
    std::shared_mutex mutex_;
};

// The structure mutex: a plain mutex, innermost of a structure's locks, held only briefly.
// Bound to its structure lock, so that taking that lock while holding this mutex is caught.
class StructureMutex {
public:
    explicit StructureMutex(const StructureLock* structureLock) : structureLock_(structureLock) {}
    StructureMutex(const StructureMutex&) = delete;
    StructureMutex& operator=(const StructureMutex&) = delete;

    void lock();
    bool try_lock();
    void unlock();

    bool heldByThisThread() const;

private:
    std::mutex mutex_;
    const StructureLock* structureLock_;
};
