// The File menu's example listing and its file-name order.
#include "ui/mainframe/FileMenu.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

namespace fs = std::filesystem;
using namespace Tolmerand::UI;

TEST(FileMenu, ComparePathsByFileNameBytes)
{
    struct Case {
        const char* a;
        const char* b;
        bool less;
    };
    const Case cases[] = {
        {"/x/B.cif", "/a/b.cif", true},      // upper case before lower case
        {"b.cif", "b10.cif", true},          // the full stop before digits
        {"/z/b", "/a/b.cif", true},          // a common prefix: the shorter name first
        {"/a/b.cif", "/z/b", false},
        {"/a/same.cif", "/b/same.cif", false},
        {"/dir/", "/a/x", true},             // a trailing separator: an empty name
        {"/a/\xc3\xa9.cif", "/a/z.cif", false},   // bytes above 127 after ASCII
    };
    for (const Case& c : cases)
        EXPECT_EQ(comparePaths(c.a, c.b), c.less) << c.a << " < " << c.b;
}

TEST(FileMenu, ExamplesListRegularFilesAndLinksToThemInByteOrder)
{
    const fs::path dir = fs::path(std::getenv("TMPDIR")) / "examples-listing";
    fs::remove_all(dir);
    fs::create_directories(dir / "sub");
    for (const char* name : {"b10.cif", "B.cif", "b.cif"})
        std::ofstream(dir / name) << "data_x\n";
    std::ofstream(dir / "sub" / "inner.cif") << "data_y\n";
    fs::create_symlink(dir / "b.cif", dir / "link.cif");
    fs::create_directory_symlink(dir / "sub", dir / "folderlink");
    fs::create_symlink(dir / "missing.cif", dir / "dangling.cif");

    std::vector<std::string> names;
    for (const fs::path& path : listExampleFiles(dir))
        names.push_back(path.filename().string());
    EXPECT_EQ(names, (std::vector<std::string>{"B.cif", "b.cif", "b10.cif", "link.cif"}));
    EXPECT_TRUE(listExampleFiles(dir / "nowhere").empty());
}
