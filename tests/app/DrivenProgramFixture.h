// The program tests that drive the real window through the X server: each runs on a display of
// its own (so that no other test's pointer, keys or windows meet it), with the tools it drives,
// and with a user directory of its own, so that what one test's program stored (an interface
// scale, a dragged layout, recent files) never moves another test's menus when a whole binary
// runs in one process.
#pragma once

#include "AppTestSupport.h"
#include "ScreenTestSupport.h"
#include "common/ScopedEnvironment.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace app_test {

class DrivenProgramTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string missing = drivenDisplayMissing(); !missing.empty())
            GTEST_SKIP() << missing;
        const std::filesystem::path home = scratchDirectory("home");
        for (const auto& [name, sub] : {std::pair{"HOME", ""}, std::pair{"XDG_CONFIG_HOME", ".config"},
                                        std::pair{"XDG_DATA_HOME", ".local/share"}, std::pair{"XDG_CACHE_HOME", ".cache"}}) {
            const std::filesystem::path dir = home / sub;
            std::filesystem::create_directories(dir);
            environment_.push_back(std::make_unique<testenv::ScopedEnvironment>(name, dir.c_str()));
        }
        display_ = std::make_unique<OwnDisplay>(screen_);
        ASSERT_TRUE(display_->ready()) << "Xvfb did not start";
    }
    void TearDown() override
    {
        display_.reset();
        environment_.clear();
    }

    const char* screen_ = "1280x1024x24";   // a fixture's constructor may choose another

private:
    std::vector<std::unique_ptr<testenv::ScopedEnvironment>> environment_;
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
