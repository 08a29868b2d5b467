// The worker threads of the program's parallel sections (bonds, charges, bulk storage writes):
// started on first use and kept for the process, so that a section costs a wake-up rather than a
// thread start. The calling thread takes parts of its own section as well, so a section never
// waits for a worker to come free, sections may nest inside parts, and parts that no worker took
// in time run on the caller.
#pragma once

#include <cstddef>      // std::size_t
#include <functional>   // the part body

// The most pool workers: with the calling thread, 16 threads share a section at most.
inline constexpr unsigned kMostPoolWorkers = 15;

// body(k) once for each k in [0, parts), on the calling thread and at most parts − 1 pool
// workers, in no guaranteed order or assignment of parts to threads; returns when every part is
// done. With one part (or none) nothing is handed to the pool. Thread-safe: sections of several
// callers share the workers.
void runOnWorkers(std::size_t parts, const std::function<void(std::size_t)>& body);
