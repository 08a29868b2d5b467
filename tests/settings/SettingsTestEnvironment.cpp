// Registers the test directories before the first test of the process runs, so the
// settings store, built on first use by any test, finds its file in the temporary HOME.
#include "SettingsTestEnv.h"

#include <gtest/gtest.h>

namespace {

class SettingsEnvironment : public ::testing::Environment
{
public:
    void SetUp() override { settings_test::setUpDirectories(); }
};

[[maybe_unused]] ::testing::Environment* const environment =
    ::testing::AddGlobalTestEnvironment(new SettingsEnvironment);

} // namespace
