// The build lays out the program directory that start-up expects beside the executable.
#include "base/DesktopEntry.h"   // desktopEntryContent

#include <gtest/gtest.h>

#include <QImage>
#include <QString>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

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

// Help › Open Manual… resolves the manual in Documentation; File › Examples… lists every regular
// file of Examples, so the folder holds the structure files alone (their sources are in Licenses).
TEST(ProgramDirectory, HoldsTheManualAndOnlyStructureFilesAsExamples)
{
    const fs::path dir(QUORVIN_PROGRAM_DIR);
    std::ifstream manual(dir / "Documentation" / "Quorvin_Manual.pdf", std::ios::binary);
    char head[5] = {};
    manual.read(head, sizeof head);
    EXPECT_EQ(std::string(head, sizeof head), "%PDF-");
    std::vector<std::string> examples;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir / "Examples"))
        examples.push_back(entry.path().filename().string());
    std::sort(examples.begin(), examples.end());
    EXPECT_EQ(examples, (std::vector<std::string>{"2240189.res", "CaF2_fluorite.cif", "POSCAR_BN",
                                                  "caffeine_density.jqvn", "paracetamol.cif"}));
    EXPECT_TRUE(fs::is_regular_file(dir / "Licenses" / "Examples.md"));
}

// The desktop entry's Icon line names a PNG beside the program: it is shipped and is an image.
TEST(ProgramDirectory, ShipsTheIconTheDesktopEntryNames)
{
    const fs::path dir(QUORVIN_PROGRAM_DIR);
    const std::string entry = desktopEntryContent(dir.string());
    const std::size_t at = entry.find("\nIcon=");
    ASSERT_NE(at, std::string::npos) << entry;
    const std::size_t start = at + 6, end = entry.find('\n', start);
    const fs::path icon(entry.substr(start, end - start));
    ASSERT_TRUE(fs::is_regular_file(icon)) << icon;
    const QImage image(QString::fromStdString(icon.string()));
    EXPECT_FALSE(image.isNull()) << "not an image: " << icon;
    EXPECT_EQ(image.width(), image.height());
    EXPECT_GE(image.width(), 48);
}
