// Import bookkeeping from worker threads and the cross product.
#include "ui/mainframe/ImportProgress.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Tolmerand::UI;

TEST(ImportProgress, FinishedJobsOnTwoThreadsCountDownExactly)
{
    ImportPopupLink link;
    finishImportJob(link);   // no popup: nothing happens
    auto counter = std::make_shared<ImportJobCounter>();
    counter->pending = 2000;
    link.set(counter);
    const auto work = [&link] {
        for (int i = 0; i < 1000; ++i)
            finishImportJob(link);
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    std::lock_guard lock(counter->mutex);
    EXPECT_EQ(counter->pending, 0);
}

TEST(ImportProgress, UnlinkingWhileWorkersRunIsSafe)
{
    ImportPopupLink link;
    auto counter = std::make_shared<ImportJobCounter>();
    link.set(counter);
    std::thread worker([&link] {
        for (int i = 0; i < 1000; ++i)
            finishImportJob(link);
    });
    link.set(nullptr);   // the popup leaves the window list meanwhile
    worker.join();
    std::lock_guard lock(counter->mutex);
    EXPECT_LE(counter->pending, 0);
    EXPECT_GE(counter->pending, -1000);
}

TEST(ImportProgress, CrossProduct)
{
    struct Case {
        Vector3d a, b, expected;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{2, 3, 4}, {2, 3, 4}, {0, 0, 0}},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cross3d(c.a, c.b), c.expected);
}
