// The order in which the files of one request (the command line, one dialog's selection) are
// shown: they are read at the same time on workers, and each waits for the ones before it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <vector>

class ShowingOrder {
public:
    explicit ShowingOrder(std::size_t count) : done_(count, false) {}

    // True once every place before `place` is done; false when `wait` passes first.
    bool awaitTurnFor(std::size_t place, std::chrono::milliseconds wait);
    // The place is over: shown, failed or dropped. Each place once; unknown places are ignored.
    void markDone(std::size_t place);

private:
    std::mutex mutex_;
    std::condition_variable turn_;
    std::vector<bool> done_;
    std::size_t firstOpen_ = 0;   // the first place not done
};
