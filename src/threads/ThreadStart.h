// Work started on a thread of its own, as std::async(std::launch::async) does, but without ending
// the program when no thread can be made (too little memory or address space, the thread limit):
// the program is built without exceptions, so the std::system_error that std::async throws then
// would abort it. Such work runs on the calling thread instead, before startTask returns.
//
// threads/ is the bottom library: it uses nothing of the program, and every library may use it.
#pragma once

#include <functional>   // std::function
#include <future>       // std::future
#include <memory>       // std::shared_ptr
#include <optional>     // the result of a value task
#include <thread>       // std::thread
#include <type_traits>  // std::invoke_result_t
#include <utility>      // std::move

// Runs `work` on a new thread; the future's destructor waits for it, as std::async's does. When
// no thread can be made, `work` has run on the calling thread and the future is ready.
[[nodiscard]] std::future<void> startTask(std::function<void()> work);

// Starts a thread running `work` into `thread`; false, with `work` not run and `thread` left as
// it was, when no thread can be made. The one place that learns whether a thread started: pools
// start their workers through it.
[[nodiscard]] bool tryStartThread(std::thread& thread, std::function<void()> work);

// A value computed by startValueTask: wait, wait_for and valid as std::future's; get once.
template<typename R>
class TaskResult {
public:
    TaskResult() = default;
    TaskResult(std::shared_ptr<std::optional<R>> value, std::future<void> done)
        : value_(std::move(value)), done_(std::move(done)) {}
    bool valid() const { return done_.valid(); }
    void wait() const { done_.wait(); }
    template<typename Duration>
    std::future_status wait_for(const Duration& duration) const { return done_.wait_for(duration); }
    R get()
    {
        done_.get();
        R result = std::move(**value_);
        value_.reset();
        return result;
    }

private:
    std::shared_ptr<std::optional<R>> value_;
    std::future<void> done_;
};

template<typename F>
[[nodiscard]] TaskResult<std::invoke_result_t<F&>> startValueTask(F work)
{
    using R = std::invoke_result_t<F&>;
    auto value = std::make_shared<std::optional<R>>();
    auto shared = std::make_shared<F>(std::move(work));
    std::future<void> done = startTask([value, shared] { value->emplace((*shared)()); });
    return TaskResult<R>(std::move(value), std::move(done));
}
