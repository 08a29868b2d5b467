// The import popup's count from worker threads, and the cross product of the measurement read-out.
#include "ui/core/ProgressPopup.h"
#include "ui/mainframe/ViewportOverlays.h"

#include <gtest/gtest.h>

#include <thread>

using namespace Tolmerand::UI;

namespace {
// Counts a progress popup's pending jobs down from worker threads and checks a cross product. The
// workers capture only the layer stack and pass this id, so each change looks the popup up again
// and has to cope with finding none.
constexpr std::uint32_t kImportingPopup = 5;
}

TEST(ImportProgress, FinishedJobsOnTwoThreadsCountDownExactly)
{
    ImGuiLayerStack stack;
    changePendingJobs(stack, kImportingPopup, -1);   // no popup: nothing happens
    stack.addPendingLayer(makeProgressPopup(stack, ImGuiLayerKind::ImportingFiles));
    ProgressPopup* popup = findProgressPopup(stack, kImportingPopup);
    ASSERT_NE(popup, nullptr);
    changePendingJobs(stack, kImportingPopup, 2000);
    const auto work = [&stack] {
        for (int i = 0; i < 1000; ++i)
            changePendingJobs(stack, kImportingPopup, -1);
    };
    std::thread a(work), b(work);
    a.join();
    b.join();
    // 2000 − 2 × 1000 = 0, so a single lost decrement would leave a positive count.
    EXPECT_EQ(popup->pending(), 0);
}

TEST(ImportProgress, UnlinkingWhileWorkersRunIsSafe)
{
    ImGuiLayerStack stack;
    std::unique_ptr<ProgressPopup> popup = makeProgressPopup(stack, ImGuiLayerKind::ImportingFiles);
    // The popup is found although it was never added as a layer: making it is enough. The test
    // keeps ownership so that it can destroy it while the worker runs.
    ASSERT_EQ(findProgressPopup(stack, kImportingPopup), popup.get());
    std::thread worker([&stack] {
        for (int i = 0; i < 1000; ++i)
            changePendingJobs(stack, kImportingPopup, -1);
    });
    popup.reset();   // the popup goes meanwhile
    worker.join();
    EXPECT_EQ(findProgressPopup(stack, kImportingPopup), nullptr);
}

TEST(ImportProgress, CrossProduct)
{
    struct Case {
        Vector3d a, b, expected;
    };
    // Swapping the operands flips the sign, and equal vectors give zero. In the last case x = 2·6
    // − 3·5 = −3, y = 3·4 − 1·6 = 6 and z = 1·5 − 2·4 = −3.
    const Case cases[] = {
        {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
        {{0, 1, 0}, {1, 0, 0}, {0, 0, -1}},
        {{2, 3, 4}, {2, 3, 4}, {0, 0, 0}},
        {{1, 2, 3}, {4, 5, 6}, {-3, 6, -3}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(cross3d(c.a, c.b), c.expected);
}
