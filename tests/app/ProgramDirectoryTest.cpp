// The build lays out the program directory that start-up expects beside the executable.
#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

TEST(ProgramDirectory, HoldsPluginsConfigFontsAndLauncher)
{
    const fs::path dir(QUORVIN_PROGRAM_DIR);
    EXPECT_TRUE(fs::is_regular_file(dir / "quorvin"));
    EXPECT_TRUE(fs::is_directory(dir / "Plugins" / "platforms")) << "Qt's platform plugins must be reachable";
    EXPECT_TRUE(fs::is_directory(dir / "Config"));
    for (const char* font : {"Roboto-Regular.ttf", "Roboto-Bold.ttf", "ForkAwesome.ttf", "MaterialIcons-Regular.ttf"})
        EXPECT_TRUE(fs::is_regular_file(dir / "Fonts" / font)) << font;
    EXPECT_TRUE(fs::is_regular_file(dir / "Quorvin.sh"));
}
