// Compiled with exceptions (src/CMakeLists.txt), unlike the rest of the program: this is the one
// place that catches what std::async and std::thread throw when they cannot make a thread.
#include "threads/ThreadStart.h"

#include <system_error>  // std::system_error

std::future<void> startTask(std::function<void()> work)
{
    // Shared, so that the work is still there when the thread could not be made: std::async has
    // moved (and dropped) its own copy by the time it throws.
    auto shared = std::make_shared<std::function<void()>>(std::move(work));
    try {
        return std::async(std::launch::async, [shared] { (*shared)(); });
    } catch (const std::system_error&) {
    }
    (*shared)();
    std::promise<void> done;
    done.set_value();
    return done.get_future();
}

bool tryStartThread(std::thread& thread, std::function<void()> work)
{
    try {
        thread = std::thread(std::move(work));
        return true;
    } catch (const std::system_error&) {
        return false;
    }
}
