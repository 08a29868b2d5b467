// The program tests that drive the real window through the X server: each runs on a display of
// its own (so that no other test's pointer, keys or windows meet it), with the tools it drives.
#pragma once

#include "AppTestSupport.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace app_test {

class DrivenProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string missing = drivenDisplayMissing(); !missing.empty())
            GTEST_SKIP() << missing;
        display_ = std::make_unique<OwnDisplay>();
        ASSERT_TRUE(display_->ready()) << "Xvfb did not start";
    }
    void TearDown() override { display_.reset(); }

private:
    std::unique_ptr<OwnDisplay> display_;
};

// The program ended by itself, with code 0, within its time.
inline void expectCleanRun(const ChildResult& result)
{
    EXPECT_FALSE(result.timedOut) << result.err;
    EXPECT_TRUE(result.exited) << result.err;
    EXPECT_EQ(result.code, 0) << result.err;
}

} // namespace app_test
