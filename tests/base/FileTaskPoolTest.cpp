// Background whole-file reads: content, missing files, re-reads after release.
#include "base/FileTaskPool.h"

#include "app/AppTestSupport.h"

#include <gtest/gtest.h>

#include <thread>

namespace fs = std::filesystem;

TEST(FileTaskPool, MissingFilesAreListedOncePerRequest)
{
    FileTaskPool pool;
    const std::string missing = (app_test::scratchDirectory("pool") / "absent.toml").string();
    EXPECT_FALSE(pool.load(missing));
    EXPECT_FALSE(pool.load(missing));
    // An empty path is refused like a missing one but adds nothing to the list of missing files.
    EXPECT_FALSE(pool.load(""));
    // Asking for the content of an unknown path tries the read again, so this call adds the third
    // entry to the list, after the two from load. The failure is not remembered: isKnown stays
    // false below.
    const FileContent& content = pool.contentOf(missing);
    EXPECT_EQ(content.status, 2);
    EXPECT_TRUE(content.data.empty());
    EXPECT_EQ(pool.missingFiles(), (std::vector<std::string>{missing, missing, missing}));
    EXPECT_FALSE(pool.isKnown(missing));

    // A directory is not a regular file either.
    const fs::path dir = app_test::scratchDirectory("pooldir");
    EXPECT_FALSE(pool.load(dir.string()));
}

TEST(FileTaskPool, EmptyFileIsReadWithoutData)
{
    FileTaskPool pool;
    const fs::path path = app_test::scratchDirectory("pool") / "empty.bin";
    app_test::writeFile(path, "");
    ASSERT_TRUE(pool.load(path.string()));
    const FileContent& content = pool.contentOf(path.string());
    // Status 0 with no data is a successful read of nothing; only the status tells an empty file
    // from a missing one, whose data is empty too.
    EXPECT_EQ(content.status, 0);
    EXPECT_TRUE(content.data.empty());
}

TEST(FileTaskPool, ContentIsKeptUntilReleasedAndReadAgainAfterwards)
{
    FileTaskPool pool;
    const fs::path path = app_test::scratchDirectory("pool") / "Vulkan.toml";
    app_test::writeFile(path, "first");
    // Unknown paths are read on demand.
    const FileContent& first = pool.contentOf(path.string());
    // Each reference from contentOf is read before the path is next released or loaded, so no
    // check here needs an old one to stay valid.
    ASSERT_EQ(first.status, 0);
    EXPECT_EQ(std::string(first.data.begin(), first.data.end()), "first");

    app_test::writeFile(path, "second!");
    const FileContent& again = pool.contentOf(path.string());
    EXPECT_EQ(std::string(again.data.begin(), again.data.end()), "first") << "a loaded path is not read again";

    pool.release(path.string());
    EXPECT_FALSE(pool.isKnown(path.string()));
    const FileContent& reread = pool.contentOf(path.string());
    EXPECT_EQ(std::string(reread.data.begin(), reread.data.end()), "second!");

    // load forces a fresh read of a loaded path.
    app_test::writeFile(path, "third");
    ASSERT_TRUE(pool.load(path.string()));
    const FileContent& forced = pool.contentOf(path.string());
    EXPECT_EQ(std::string(forced.data.begin(), forced.data.end()), "third");
}

TEST(FileTaskPool, LargeFileArrivesWholeAndPendingReadsEndWithThePool)
{
    const fs::path dir = app_test::scratchDirectory("pool");
    std::string big(8u << 20, '\0');
    // As 31 is odd, the bytes run through 256 different values before they repeat; a piece put at
    // a wrong offset shows unless it is off by a multiple of 256. Byte 9, for instance, is 279 -
    // 256 = 23.
    for (std::size_t i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 31u);
    app_test::writeFile(dir / "big.bin", big);
    {
        FileTaskPool pool;
        ASSERT_TRUE(pool.load((dir / "big.bin").string()));
        // Asked for straight after load, the content must still be the whole 8 MiB, so contentOf
        // can't hand out a read that is only partly done.
        const FileContent& content = pool.contentOf((dir / "big.bin").string());
        ASSERT_EQ(content.status, 0);
        // The size has to be asserted first: std::equal below is given no end for the second range
        // and would run past the end of big if the content were longer.
        ASSERT_EQ(content.data.size(), big.size());
        EXPECT_TRUE(std::equal(content.data.begin(), content.data.end(), big.begin()));
    }
    {
        // Destroyed with reads still running: it waits for them.
        FileTaskPool pool;
        for (int i = 0; i < 4; ++i) {
            std::string name = "f";  // appended: "f" + std::to_string(i) makes GCC 12 at -O3 warn
            name += std::to_string(i);
            app_test::writeFile(dir / name, big);
            ASSERT_TRUE(pool.load((dir / name).string()));
        }
        // Nothing asks for the contents in this block, so ending the reads is left to the pool's
        // destructor, including the one started here for a path that was already requested.
        ASSERT_TRUE(pool.load((dir / "f0").string()));  // restarts a running read
    }
}

TEST(FileTaskPool, ReadFileAnswersStatusTwoForNonFiles)
{
    // The pool's own readFile, called without a pool: a path that doesn't exist and a directory
    // give the same status 2.
    EXPECT_EQ(readFile("/proc/self/nonexistent").status, 2);
    EXPECT_EQ(readFile("/").status, 2);
}

TEST(FileTaskPool, PipelineCacheCheckWithoutCacheFileStartsNothing)
{
    // No registered Cache directory in this process: nothing to read.
    FileTaskPool pool;
    // True is also the answer when there was nothing to check, so it doesn't mean that a cache
    // file was found.
    EXPECT_TRUE(checkPipelineCacheFile(pool));
}
