// Font discovery over a small font tree: names from family and style, the extensions read,
// coverage, one record per name, hidden files, symbolic links and special files.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <sys/stat.h>   // mkfifo

#include <filesystem>
#include <string>

#include "render_text/FontDiscovery.h"

namespace Vk = Tolmerand::Vulkan;
namespace fs = std::filesystem;

namespace {

// The build defines QUORVIN_PROGRAM_DIR. The tests copy or link these fonts into a temporary tree
// and leave the originals alone.
const fs::path kFonts = fs::path(QUORVIN_PROGRAM_DIR) / "Fonts";

// Keeps the order of the records, so comparing with a list of names checks the sorting as well.
std::vector<std::string> names(const Vk::FontRecordList& records)
{
    std::vector<std::string> out;
    for (const Vk::FontRecord& r : records)
        out.push_back(r.name);
    return out;
}

} // namespace

TEST(FontDiscovery, ExtensionsAndNames)
{
    // Letter case does not matter, and only the last extension counts. In ".ttf" the leading dot
    // begins a file name without an extension, while ".hidden.ttf" does have one.
    const struct {
        const char* file;
        bool font;
    } cases[] = {
        {"Roboto-Bold.ttf", true}, {"DejaVuSans.TTF", true}, {"a.OtF", true},   {".hidden.ttf", true},
        {"x.ttc", false},          {"x.woff", false},        {"x.woff2", false}, {"x.pfb", false},
        {"x.otf.bak", false},      {".ttf", false},          {"ttf", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Vk::hasFontExtension(c.file), c.font) << c.file;
    // The style is left out only when it is spelled exactly "Regular"; in lower case it stays in
    // the name.
    EXPECT_EQ(Vk::fontRecordName("Roboto", "Regular"), "Roboto");
    EXPECT_EQ(Vk::fontRecordName("Roboto", "Bold"), "Roboto Bold");
    EXPECT_EQ(Vk::fontRecordName("Roboto", "Light Italic"), "Roboto Light Italic");
    EXPECT_EQ(Vk::fontRecordName("Roboto", "regular"), "Roboto regular");
}

TEST(FontDiscovery, WalksTheTreeOncePerName)
{
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const fs::path root = temp.path().toStdString();
    const fs::path a = root / "a", b = root / "b" / "deep", elsewhere = root / "elsewhere";
    for (const fs::path& d : {a, b, elsewhere})
        fs::create_directories(d);
    fs::copy_file(kFonts / "Roboto-Bold.ttf", a / "Roboto-Bold.ttf");
    fs::copy_file(kFonts / "Roboto-Bold.ttf", b / "Copy.TTF");               // the same face again
    fs::copy_file(kFonts / "Roboto-Regular.ttf", b / ".hidden.ttf");          // read like any other
    fs::copy_file(kFonts / "DejaVuSansMono.ttf", b / "mono.ttc");             // not a font extension
    fs::copy_file(kFonts / "MaterialIcons-Regular.ttf", a / "Icons.ttf");     // lacks the Latin coverage
    fs::copy_file(kFonts / "ForkAwesome.ttf", a / "ForkAwesome.ttf");
    fs::copy_file(kFonts / "DejaVuSansMono.ttf", elsewhere / "DejaVuSansMono.ttf");
    fs::create_directory_symlink(elsewhere, a / "linked-dir");                // not descended into
    fs::create_symlink(kFonts / "DejaVuSansMono.ttf", a / "mono-link.ttf");   // read through
    // A FIFO named like a font would block FreeType's open: only regular files are opened.
    ASSERT_EQ(mkfifo((a / "pipe.ttf").c_str(), 0600), 0);
    // The link itself is no FIFO, so the file type has to be tested on its target.
    fs::create_symlink(a / "pipe.ttf", a / "pipe-link.otf");
    {
        // The extension fits but the content does not, so this file must be skipped without ending
        // the walk.
        std::FILE* junk = std::fopen((a / "broken.ttf").c_str(), "wb");
        ASSERT_NE(junk, nullptr);
        std::fputs("not a font", junk);
        std::fclose(junk);
    }
    // The third root does not exist and must add nothing. "elsewhere" is not passed as a root, so
    // it could be reached only through the directory link.
    const Vk::FontRecordList records =
        Vk::collectFontRecords({a.string() + "/", (root / "b").string() + "/", (root / "missing").string() + "/"});
    // The list is sorted by name. Bold appears once despite its two files, and neither icon font
    // appears.
    EXPECT_EQ(names(records), (std::vector<std::string>{"DejaVu Sans Mono Book", "Roboto", "Roboto Bold"}));
    for (const Vk::FontRecord& r : records) {
        EXPECT_TRUE(fs::exists(r.path)) << r.path;
        // A path inside "elsewhere" would mean that the walk had followed the directory link.
        EXPECT_EQ(r.path.find(elsewhere.string()), std::string::npos) << r.path;
        if (r.name == "Roboto Bold") {
            EXPECT_EQ(r.family, "Roboto");
            EXPECT_EQ(r.style, "Bold");
        }
    }
    const Vk::FontRecord* bold = Vk::findFontRecord(records, "Roboto Bold");
    ASSERT_NE(bold, nullptr);
    // The lookup wants the whole name; a prefix does not match.
    EXPECT_EQ(Vk::findFontRecord(records, "Roboto Bol"), nullptr);
    EXPECT_TRUE(Vk::collectFontRecords({}).empty());
}
