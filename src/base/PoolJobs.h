// The program's two job pools, in place of Qt's global pool, which cannot tell that it failed to
// make a thread (threads/JobPool.h). File jobs open and import files and may wait: for the
// renderer, for the files before them in their request and for a question asked on the GUI
// thread. Frame-data jobs (the task graphs' nodes and their helpers) wait for nothing but each
// other's claimed parts. Nothing waits for a file job but the Application's teardown, which
// first makes every wait of theirs give up, so however many files are opened at once neither
// the GUI thread nor the frame data can be held up by them.
#pragma once

#include <functional>  // the job
#include <string>      // the file's path

class JobPool;

// Made at first use and kept for the process. Each may run as many workers as Qt's global pool
// may (the "num-threads" option sets that), read again at every use. Any thread.
JobPool& fileJobPool();
JobPool& frameDataPool();

// Queues the open or import of `path` on the file pool, behind the file jobs started before it.
// When refused (the pool has no worker and none can be made: too little memory or address
// space, the thread limit) a sticky error names the file and says why, `job` is dropped unrun
// and false is returned (the caller gives up what waits for the job). Any thread.
[[nodiscard]] bool startFileJob(const std::string& path, std::function<void()> job);
