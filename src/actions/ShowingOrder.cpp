/*
 * One mutex and one condition variable guard a moving front, which waiters compare with their own
 * place and finishers push forward.
 */
#include "actions/ShowingOrder.h"

bool ShowingOrder::awaitTurnFor(std::size_t place, std::chrono::milliseconds wait)
{
    std::unique_lock lock(mutex_);
    return turn_.wait_for(lock, wait, [&] { return firstOpen_ >= place; });
}

void ShowingOrder::markDone(std::size_t place)
{
    {
        std::lock_guard lock(mutex_);
        if (place >= done_.size())
            return;
        done_[place] = true;
        // With 1 done first the front stays at 0; marking 0 then moves it to 2.
        while (firstOpen_ < done_.size() && done_[firstOpen_])
            ++firstOpen_;
    }
    turn_.notify_all();
}
