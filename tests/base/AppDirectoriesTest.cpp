// Directory registration and lookup, and the byte-size text.
#include "base/AppDirectories.h"

#include "app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace fs = std::filesystem;
using app_test::writeFile;

namespace {

// A program directory with Config, Fonts and Documentation, but no Examples, registered in a
// registry of the test's own: the process's registry may hold what an earlier test of the same
// binary registered.
struct Registered {
    // Kept in canonical form, because the registry's texts are compared with it character by
    // character.
    fs::path program;
    AppDirectories dirs;
};

// Returns void because ASSERT_TRUE needs that, and it leaves only this helper; callers wrap the
// call in ASSERT_NO_FATAL_FAILURE to stop as well. The directories come first, since fs::canonical
// throws for a path that does not exist.
void registerScratchProgram(Registered& r)
{
    const fs::path d = app_test::scratchDirectory("program");
    fs::create_directories(d / "Config");
    fs::create_directories(d / "Fonts");
    fs::create_directories(d / "Documentation");
    r.program = fs::canonical(d);
    ASSERT_TRUE(registerAppDirectories(r.program.string(), r.dirs));
}

// XDG_CONFIG_HOME must be set before this is called, as a path cannot be built from a null
// pointer.
fs::path userRoot()
{
    return fs::path(std::getenv("XDG_CONFIG_HOME")) / "Quorvin";
}

} // namespace

// The unit is chosen from the byte count before rounding, so 1048575 stays in KiB and reads
// 1024.00 instead of 1.00 MiB. GiB is the largest unit: 5 << 40 bytes are 5120 GiB. Plain bytes
// get no decimals.
TEST(AppDirectories, FormatsByteSizesIn1024Steps)
{
    struct Case { std::uint64_t bytes; const char* text; };
    for (const Case& c : {Case{0, "0 B"}, Case{1023, "1023 B"}, Case{1024, "1.00 KiB"}, Case{1536, "1.50 KiB"},
                          Case{1048575, "1024.00 KiB"}, Case{1048576, "1.00 MiB"}, Case{1073741824, "1.00 GiB"},
                          Case{5ull << 40, "5120.00 GiB"}})
        EXPECT_EQ(formatByteSize(c.bytes), c.text) << c.bytes;
}

TEST(AppDirectories, RegistrationCreatesTheUserTreeAndEndsEveryTextWithOneSlash)
{
    Registered r;
    ASSERT_NO_FATAL_FAILURE(registerScratchProgram(r));
    const fs::path& program = r.program;
    for (const char* sub : {"Config", "Cache", "Logs"})
        EXPECT_TRUE(fs::is_directory(userRoot() / sub)) << sub;

    const AppDirectories& dirs = r.dirs;
    EXPECT_EQ(dirs.userDirectory(DirectoryKind::Config), fs::canonical(userRoot() / "Config").string() + "/");
    EXPECT_EQ(dirs.userDirectory(DirectoryKind::Base), fs::canonical(userRoot()).string() + "/");
    std::string text;
    ASSERT_EQ(dirs.pathString(DirectoryKind::Base, LookupMode::ProgramOnly, text), 0);
    EXPECT_EQ(text, program.string() + "/");
    // The user side has no Fonts to offer, so the lookup falls through to the program's.
    ASSERT_EQ(dirs.pathString(DirectoryKind::Fonts, LookupMode::UserThenProgram, text), 0);
    EXPECT_EQ(text, (program / "Fonts").string() + "/");

    // Kinds that exist on one side only, and the optional directory that is absent.
    EXPECT_EQ(dirs.userDirectory(DirectoryKind::Documentation), "");
    EXPECT_TRUE(dirs.path(DirectoryKind::Documentation, LookupMode::ProgramOnly).has_value());
    EXPECT_FALSE(dirs.path(DirectoryKind::Examples, LookupMode::ProgramOnly).has_value());
    EXPECT_FALSE(dirs.path(DirectoryKind::Cache, LookupMode::ProgramOnly).has_value());
    // A marker text, to show that answer 3 leaves the output argument untouched.
    std::string unchanged = "keep";
    EXPECT_EQ(dirs.pathString(DirectoryKind::Examples, LookupMode::UserThenProgram, unchanged), 3);
    EXPECT_EQ(unchanged, "keep");

    // A second registration in the same process changes nothing.
    const fs::path other = app_test::scratchDirectory("other");
    // The answer is true although this directory is given no Config or Fonts, so a filled registry
    // does not check the new path.
    EXPECT_TRUE(registerAppDirectories(other.string(), r.dirs));
    ASSERT_EQ(dirs.pathString(DirectoryKind::Root, LookupMode::ProgramOnly, text), 0);
    EXPECT_EQ(text, program.string() + "/");
}

// The name goes in and comes out: on 0 it becomes the full path, otherwise it stays as given. 2
// means that the kind has a directory but no such regular file in it, 3 that the kind has no
// directory on the side asked for.
TEST(AppDirectories, ResolvePrefersTheUserSideAndAnswersTwoOrThree)
{
    Registered r;
    ASSERT_NO_FATAL_FAILURE(registerScratchProgram(r));
    const fs::path& program = r.program;
    writeFile(program / "Config" / "Only.toml", "a");
    writeFile(program / "Config" / "Both.toml", "program");
    writeFile(userRoot() / "Config" / "Both.toml", "user");
    // A directory with a file's name, which must not count as a match.
    fs::create_directories(program / "Config" / "Folder.toml");

    const AppDirectories& dirs = r.dirs;
    std::string name = "Only.toml";
    EXPECT_EQ(dirs.resolve(name, DirectoryKind::Config, LookupMode::UserThenProgram), 0);
    EXPECT_EQ(name, (program / "Config" / "Only.toml").string());

    // Set anew, because the successful call before replaced it with a full path.
    name = "Both.toml";
    EXPECT_EQ(dirs.resolve(name, DirectoryKind::Config, LookupMode::UserThenProgram), 0);
    EXPECT_EQ(name, fs::canonical(userRoot() / "Config" / "Both.toml").string());

    name = "Folder.toml";
    EXPECT_EQ(dirs.resolve(name, DirectoryKind::Config, LookupMode::ProgramOnly), 2);
    EXPECT_EQ(name, "Folder.toml");
    name = "Missing.toml";
    EXPECT_EQ(dirs.resolve(name, DirectoryKind::Config, LookupMode::UserThenProgram), 2);
    EXPECT_EQ(name, "Missing.toml");
    EXPECT_EQ(dirs.resolve(name, DirectoryKind::Logs, LookupMode::ProgramOnly), 3);

    EXPECT_TRUE(isRegularFile(program / "Config" / "Only.toml"));
    EXPECT_FALSE(isRegularFile(program / "Config" / "Folder.toml"));
    // A missing parent directory gives false as well, not an exception.
    EXPECT_FALSE(isRegularFile(program / "nothing" / "here"));
}

// The child process runs the recording program in place of the real zenity, and the parent reads
// the arguments from a file, since nothing the child changes in memory comes back.
TEST(AppDirectoriesDeathTest, MissingRequiredDirectoryIsShownThroughZenity)
{
    // The fast style forks without re-running the test, so the child sees these paths.
    GTEST_FLAG_SET(death_test_style, "fast");
    const fs::path program = app_test::scratchDirectory("nofonts");
    // Config exists, so the directory reported missing is Fonts.
    fs::create_directories(program / "Config");
    const fs::path bin = app_test::scratchDirectory("bin");
    const fs::path record = bin / "zenity.args";
    app_test::writeRecordingProgram(bin, "zenity", record);

    // The environment changes stay in the child. The scratch directory leads PATH so that its
    // zenity is found first. The pattern is matched against stderr, so the message has to appear
    // there besides the dialog.
    EXPECT_EXIT(
        {
            setenv("PATH", (bin.string() + ":/usr/bin:/bin").c_str(), 1);
            unsetenv("XDG_CURRENT_DESKTOP");
            AppDirectories fresh;   // the process's registry may be filled already
            std::exit(registerAppDirectories(program.string(), fresh) ? 0 : 1);
        },
        ::testing::ExitedWithCode(1), "The required directory '.*/Fonts' was not found");

    // The whole argument list is fixed, order included. Without --no-markup zenity would read the
    // text as markup, and a path may hold characters such as & or <. Only the program directory is
    // made canonical, because Fonts does not exist.
    const std::vector<std::string> expected = {
        "--error", "--no-markup", "--title", "Quorvin – Fatal Error!", "--text",
        "The required directory '" + (fs::canonical(program) / "Fonts").string() +
            "' was not found.\n\nPlease ensure that the directory exists and re-run the application."};
    EXPECT_EQ(app_test::recordedArguments(record), expected);
}
