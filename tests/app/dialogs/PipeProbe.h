// A named pipe with no writer, and a way to run code that must never open it: a blocking open
// for reading would wait for a writer for ever, so a call that has not ended within its time is
// freed by opening the pipe for writing (the reader then reads the end at once) and reported.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <future>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace app_test {

// Makes the pipe; false when the file system refuses one.
inline bool makePipe(const std::filesystem::path& path)
{
    return ::mkfifo(path.c_str(), 0600) == 0;
}

// Whether a reader has the pipe open right now (also one still blocked in its open).
inline bool pipeHasReader(const std::filesystem::path& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return false;   // ENXIO: no reader
    ::close(fd);
    return true;
}

// Runs `call` on a thread of its own; true when it ended within the time without the pipe being
// opened for reading.
inline bool runWithoutOpeningPipe(const std::filesystem::path& pipe, const std::function<void()>& call)
{
    std::future<void> done = std::async(std::launch::async, call);
    if (done.wait_for(std::chrono::seconds(20)) == std::future_status::ready)
        return true;
    while (done.wait_for(std::chrono::milliseconds(100)) != std::future_status::ready)
        (void)pipeHasReader(pipe);   // the writer's open and close let the blocked reader go on
    return false;
}

} // namespace app_test
