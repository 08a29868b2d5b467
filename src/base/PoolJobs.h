// Jobs handed to Qt's global thread pool. The pool cannot say that it failed to make a thread for
// a job (Qt only logs it): such a job waits for ever, and a file open handed to it never ends.
#pragma once

#include <functional>  // the job
#include <string>      // the file's path

// Whether a thread can be made now, probed by making one (with the default stack a pool thread
// takes too) and joining it: the cost of a thread's start, small beside a file's read or a run of
// frame data. Any thread.
[[nodiscard]] bool threadCanStart();

// Hands `job` to the global pool at `priority` when a thread can be made for it, probed by making
// one first; false, with `job` not run, when none can be (too little memory or address space, the
// thread limit). Any thread.
[[nodiscard]] bool startPoolJob(std::function<void()> job, int priority = 0);

// startPoolJob for the open or import of `path`: when refused, a sticky error names the file and
// says why, and false is returned (the caller gives up what waits for the job).
[[nodiscard]] bool startFileJob(const std::string& path, std::function<void()> job, int priority = 0);
