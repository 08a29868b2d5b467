// The one write path of every file the program writes: a failure (full disk, file-size limit, a
// folder in the way) keeps the old file and says why; a symbolic link has its target written with
// the target's permissions; temporaries are unique and never left behind, and those a killed save
// left are removed by the next save.
#include "base/AtomicFile.h"

#include "app/AppTestSupport.h"
#include "common/FullFileSystem.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// Names in the folder besides the ones a test expects: leftover temporaries.
std::vector<std::string> entriesOf(const fs::path& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

mode_t modeOf(const fs::path& path)
{
    struct stat st {};
    ::stat(path.c_str(), &st);
    return st.st_mode & 07777;
}

} // namespace

// On a full disk a document smaller than any buffer (a few dozen atoms) used to replace the old
// file by an empty one and report success. Now every size fails, names the path and the reason,
// and leaves the old file and no temporary.
TEST(AtomicFile, AFullDiskKeepsTheOldFileAndSaysWhy)
{
    test_support::FullFileSystem disk(app_test::scratchDirectory("atomic-full") / "disk");
    const fs::path target = disk.folder() / "quartz.qvn";
    disk.place("quartz.qvn", "the old document");
    disk.fill();
    for (const std::size_t size : {std::size_t{1}, std::size_t{300}, std::size_t{4096}, std::size_t{20000}}) {
        const FileWriteResult result = writeFileAtomically(target.string(), std::string(size, 'n'));
        EXPECT_FALSE(result.ok) << size;
        EXPECT_EQ(result.error, disk.expectedError()) << size;
        EXPECT_EQ(result.message(), target.string() + ": " + std::strerror(disk.expectedError())) << size;
    }
    disk.unfill();
    EXPECT_EQ(app_test::readFile(target), "the old document");
    EXPECT_EQ(entriesOf(disk.folder()), std::vector<std::string>{"quartz.qvn"});

    // With room again the same call succeeds.
    EXPECT_TRUE(writeFileAtomically(target.string(), "new"));
    EXPECT_EQ(app_test::readFile(target), "new");
}

// Over the file-size limit the system sends SIGXFSZ, which ended the program without a word; with
// the signal ignored (as the program starts) the write fails with EFBIG and is reported.
TEST(AtomicFile, AFileSizeLimitIsAWriteErrorNotTheEnd)
{
    const fs::path target = app_test::scratchDirectory("atomic-fsize") / "large.qvn";
    app_test::writeFile(target, "old");
    ignoreFileSizeSignal();
    rlimit saved {};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    rlimit limit = saved;
    limit.rlim_cur = 1000;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
    const FileWriteResult result = writeFileAtomically(target.string(), std::string(5000, 'x'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.error, EFBIG);
    EXPECT_EQ(result.message(), target.string() + ": File too large");
    EXPECT_EQ(app_test::readFile(target), "old");
    EXPECT_EQ(entriesOf(target.parent_path()), std::vector<std::string>{"large.qvn"});
}

// A link is followed, through a chain and relative targets: the file it names takes the bytes and
// keeps its private mode, the links stay links, and the temporary was made beside the target.
TEST(AtomicFile, ASymbolicLinkHasItsTargetWrittenWithTheTargetsMode)
{
    const fs::path dir = app_test::scratchDirectory("atomic-link");
    fs::create_directories(dir / "private");
    fs::create_directories(dir / "work");
    const fs::path real = dir / "private" / "secret.jqvn";
    app_test::writeFile(real, "old");
    ::chmod(real.c_str(), 0600);
    fs::create_symlink("../private/secret.jqvn", dir / "work" / "near.jqvn");   // relative
    fs::create_symlink(dir / "work" / "near.jqvn", dir / "work" / "far.jqvn");   // a chain

    for (const char* link : {"near.jqvn", "far.jqvn"}) {
        const std::string content = std::string("through ") + link;
        ASSERT_TRUE(writeFileAtomically((dir / "work" / link).string(), content)) << link;
        EXPECT_TRUE(fs::is_symlink(dir / "work" / link)) << link;
        EXPECT_EQ(app_test::readFile(real), content) << link;
        EXPECT_EQ(modeOf(real), 0600u) << link;
    }
    EXPECT_EQ(entriesOf(dir / "private"), std::vector<std::string>{"secret.jqvn"});
    EXPECT_EQ(entriesOf(dir / "work"), (std::vector<std::string>{"far.jqvn", "near.jqvn"}));

    // A dangling link creates the file it names; a loop is refused.
    fs::create_symlink(dir / "private" / "new.qvn", dir / "work" / "dangling.qvn");
    ASSERT_TRUE(writeFileAtomically((dir / "work" / "dangling.qvn").string(), "made"));
    EXPECT_EQ(app_test::readFile(dir / "private" / "new.qvn"), "made");
    EXPECT_TRUE(fs::is_symlink(dir / "work" / "dangling.qvn"));
    fs::create_symlink(dir / "work" / "loop-b", dir / "work" / "loop-a");
    fs::create_symlink(dir / "work" / "loop-a", dir / "work" / "loop-b");
    EXPECT_EQ(writeFileAtomically((dir / "work" / "loop-a").string(), "x").error, ELOOP);
}

// What is no regular file is never replaced by one; a new file gets 0666 less the umask; the
// folders are made only when asked for.
TEST(AtomicFile, RefusesWhatIsNoFileAndGivesNewFilesTheUsualMode)
{
    const fs::path dir = app_test::scratchDirectory("atomic-kinds");
    fs::create_directories(dir / "folder");
    ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0644), 0);
    struct Case {
        const char* name;
        int error;
        const char* reason;
    };
    for (const Case& c : {Case{"folder", EISDIR, "Is a directory"}, Case{"pipe", EINVAL, "not a regular file"},
                          Case{"missing/child.qvn", ENOENT, "No such file or directory"}}) {
        const FileWriteResult result = writeFileAtomically((dir / c.name).string(), "bytes");
        EXPECT_FALSE(result.ok) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_EQ(result.message(), (dir / c.name).string() + ": " + c.reason);
    }
    EXPECT_TRUE(fs::is_fifo(dir / "pipe"));

    const mode_t previous = ::umask(027);
    FileWriteOptions folders;
    folders.createFolders = true;
    EXPECT_TRUE(writeFileAtomically((dir / "missing" / "child.qvn").string(), "bytes", folders));
    ::umask(previous);
    EXPECT_EQ(modeOf(dir / "missing" / "child.qvn"), 0640u);
    EXPECT_EQ(entriesOf(dir), (std::vector<std::string>{"folder", "missing", "pipe"}));
}

// Temporaries have names of their own: writers of one file at once leave one whole content.
TEST(AtomicFile, WritersOfOneFileAtOnceLeaveOneWholeContent)
{
    const fs::path dir = app_test::scratchDirectory("atomic-race");
    const fs::path target = dir / "shared.jqvn";
    const std::string a(50000, 'a'), b(70000, 'b');
    std::thread first([&] {
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(writeFileAtomically(target.string(), a));
    });
    std::thread second([&] {
        for (int i = 0; i < 40; ++i)
            EXPECT_TRUE(writeFileAtomically(target.string(), b));
    });
    first.join();
    second.join();
    const std::string left = app_test::readFile(target);
    EXPECT_TRUE(left == a || left == b) << left.size();
    EXPECT_EQ(entriesOf(dir), std::vector<std::string>{"shared.jqvn"});
}

// A save killed before its rename leaves its temporary ".NAME.quorvin-save-XXXXXX" beside the file.
// The next save of that file removes it, and nothing else: not a user's file of any near shape
// (the earlier ".NAME.XXXXXX" among them: a ".backup" or ".notes1" of the user cannot be told
// from one), not another file's temporary, not a link or a folder of the pattern, not a temporary
// changed just now or one a live writer still holds locked.
TEST(AtomicFile, TheNextSaveRemovesOnlyTheStaleTemporariesOfItsFile)
{
    const fs::path dir = app_test::scratchDirectory("atomic-stale");
    const fs::path target = dir / "quartz.qvn";
    app_test::writeFile(target, "the old document");
    const auto place = [&](const std::string& name, bool old) {
        app_test::writeFile(dir / name, "left over");
        if (old)
            fs::last_write_time(dir / name, fs::file_time_type::clock::now() - std::chrono::hours(1));
    };
    const std::string ours = ".quartz.qvn.quorvin-save-";
    place(ours + "a1B2c3", true);     // stale: removed
    place(ours + "Zz9Yy8", true);     // stale: removed
    // A user's files.
    const std::vector<std::string> users = {
        ".quartz.qvn.backup", ".quartz.qvn.notes1", ".quartz.qvn.v2copy", ".quartz.qvn.a1B2c3",
        ".quartz.qvn.a1B2c", ".quartz.qvn.a1B2c3d", ".quartz.qvn.a1B-c3", "quartz.qvn.backup",
        ours + "a1B2c", ours + "a1B2c3d", ours + "a1B-c3", ours.substr(1) + "a1B2c3",
        ".quartz.qvn.quorvin-save.a1B2c3", ".quartz.qvn.quorvin-saveXa1B2c3",
    };
    for (const std::string& name : users)
        place(name, true);
    place(".quartz.qv.quorvin-save-a1B2c3", true);   // another file's
    place(ours + "Fresh1", false);                   // changed just now
    place(ours + "Locked", true);                    // a live writer's
    fs::create_directory(dir / (ours + "Folder"));
    fs::create_symlink(dir / ".quartz.qv.quorvin-save-a1B2c3", dir / (ours + "Link12"));
    const int held = ::open((dir / (ours + "Locked")).c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(held, 0);
    ASSERT_EQ(::flock(held, LOCK_EX), 0);

    ASSERT_TRUE(writeFileAtomically(target.string(), "the new document"));
    ::close(held);
    EXPECT_EQ(app_test::readFile(target), "the new document");
    std::vector<std::string> kept = users;
    kept.insert(kept.end(), {".quartz.qv.quorvin-save-a1B2c3", ours + "Fresh1", ours + "Locked", ours + "Folder",
                             ours + "Link12", "quartz.qvn"});
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entriesOf(dir), kept);
    for (const std::string& name : users)
        EXPECT_EQ(app_test::readFile(dir / name), "left over") << name;
}
