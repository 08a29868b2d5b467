// Test entry point shared by every test executable: each process gets its own
// throw-away HOME and XDG directories, so no test reads or writes the real user's files.
#include <gtest/gtest.h>   // InitGoogleTest, RUN_ALL_TESTS

#include <cstdlib>         // setenv, mkdtemp
#include <filesystem>      // create_directories, remove_all
#include <string>

int main(int argc, char** argv)
{
    std::string base = (std::filesystem::temp_directory_path() / "quorvin-test-XXXXXX").string();
    if (mkdtemp(base.data()) == nullptr)
        return 2;
    const std::filesystem::path root(base);
    const auto makeDir = [&](const char* var, const char* sub) {
        const auto dir = root / sub;
        std::filesystem::create_directories(dir);
        setenv(var, dir.c_str(), 1);
    };
    makeDir("HOME", "home");
    makeDir("XDG_CONFIG_HOME", "home/.config");
    makeDir("XDG_DATA_HOME", "home/.local/share");
    makeDir("XDG_CACHE_HOME", "home/.cache");
    makeDir("TMPDIR", "tmp");

    ::testing::InitGoogleTest(&argc, argv);
    const int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
    return rc;
}
