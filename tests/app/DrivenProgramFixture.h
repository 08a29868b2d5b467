// The program tests that drive the real window through the X server: each runs on a display of
// its own (so that no other test's pointer, keys or windows meet it), with the tools it drives.
#pragma once

#include "AppTestSupport.h"
#include "ScreenTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace app_test {

class DrivenProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv("DISPLAY") == nullptr)
            GTEST_SKIP() << "needs the test display";
        if (!haveTool("import") || !haveTool("xdotool") || !haveTool("Xvfb"))
            GTEST_SKIP() << "needs ImageMagick's import, xdotool and Xvfb";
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
