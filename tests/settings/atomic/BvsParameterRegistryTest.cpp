// The bond-valence registry: keys, "BVS.json" reading and writing.
#include "settings/atomic/BvsParameterRegistry.h"

#include "settings/SettingsTestEnv.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using namespace settings_test;

namespace {

// Checks how two atoms are packed into a 32-bit key, and follows a parameter table from JSON into
// a registry, out to disk and back in. The tests fill a registry through readBvsParameters or
// merge, inspect it with find, size, source and snapshot, and save it with writeBvsParameters or
// saveBvsParametersAtShutdown. Tests that write files call setUpDirectories first and work under
// homeDir(), so the fixtures below this path are only read.
const std::string kFixtures = std::string(QUORVIN_TEST_DATA_DIR) + "/settings/";

} // namespace

TEST(BvsKey, CationAndAnionGiveOneKeyInEitherOrder)
{
    // The whole key is 0x1A0308FE: 26, 3 and 8 take the upper three bytes, and -2 is kept as its
    // two's complement byte.
    const std::uint32_t key = bvsKey(26, 3, 8, -2);
    EXPECT_EQ(key, bvsKey(8, -2, 26, 3));
    EXPECT_EQ(key & 0xFFu, 0xFEu);          // oxygen's -2 in byte 0
    EXPECT_EQ((key >> 8) & 0xFFu, 8u);
    EXPECT_EQ((key >> 16) & 0xFFu, 3u);
    EXPECT_EQ(key >> 24, 26u);
    // Equal valences cannot tell the sides apart, so the larger atomic number goes into the low
    // half and the key becomes 0x08021002.
    const std::uint32_t equal = bvsKey(8, 2, 16, 2);
    EXPECT_EQ(equal, bvsKey(16, 2, 8, 2));
    EXPECT_EQ((equal >> 8) & 0xFFu, 16u) << "with equal valences sulfur is the low side";
}

TEST(BvsParameterRegistry, ReadsTheFileWithItsDefaults)
{
    BvsParameterRegistry registry;
    readBvsParameters(registry, kFixtures + "BVS.json");
    EXPECT_EQ(registry.size(), 3u);
    EXPECT_EQ(registry.source(), "bvparm2020.cif");
    const auto fe = registry.find(bvsKey(26, 3, 8, -2));
    ASSERT_TRUE(fe.has_value());
    EXPECT_EQ(fe->r0, 1.759f) << "the later entry wins";
    EXPECT_FALSE(fe->enabled);
    EXPECT_EQ(fe->details, "brese");
    const auto s = registry.find(bvsKey(16, 6, 8, -2));
    ASSERT_TRUE(s.has_value());
    EXPECT_EQ(s->b, 0.37f);
    EXPECT_TRUE(s->enabled);
    const auto cu = registry.find(bvsKey(29, 2, 17, -1));
    ASSERT_TRUE(cu.has_value()) << "a float valence is truncated";
    EXPECT_EQ(cu->r0, 0.0f);
}

TEST(BvsParameterRegistry, WritesTheCationFirstAndReadsBack)
{
    setUpDirectories();
    BvsParameterRegistry registry;
    readBvsParameters(registry, kFixtures + "BVS.json");
    const std::string path = (homeDir() / "bvs-out.json").string();
    writeBvsParameters(registry, path);
    const auto root = nlohmann::json::parse(readFile(path), nullptr, false);
    ASSERT_TRUE(root.is_object());
    EXPECT_EQ(root["settings"]["version"], "2026.11.1");
    EXPECT_EQ(root["source"], "bvparm2020.cif");
    // Without this flag a file that holds no iron entry would pass, because the checks in the loop
    // would not run.
    bool sawIron = false;
    for (const auto& e : root["bvsParameters"])
        if (e["a1"] == "Fe") {
            sawIron = true;
            EXPECT_EQ(e["v1"], 3);
            EXPECT_EQ(e["a2"], "O");
            EXPECT_EQ(e["v2"], -2);
            // 1.759f widened to double differs from the double 1.759, so the written number has to
            // carry the float's exact value.
            EXPECT_EQ(e["R0"].get<double>(), static_cast<double>(1.759f));
        }
    EXPECT_TRUE(sawIron);
    BvsParameterRegistry back;
    readBvsParameters(back, path);
    EXPECT_EQ(back.snapshot(), registry.snapshot());
}

TEST(BvsParameterRegistry, MalformedFileIsReportedAndKeptAtShutdown)
{
    setUpDirectories();
    const std::string path = (homeDir() / "BVS-bad.json").string();
    const std::string original = readFile(kFixtures + "BVS-array-root.json");
    writeFile(path, original);
    BvsParameterRegistry registry;
    // One entry is put in beforehand, so that the size of 0 below proves that a failed read
    // empties the table.
    registry.merge({{bvsKey(26, 3, 8, -2), BvsParameter{}}});
    {
        LogCapture log;
        readBvsParameters(registry, path);
        EXPECT_EQ(log.of('C').size(), 1u);
        EXPECT_TRUE(log.contains("Failed to parse BVS parameters from file"));
    }
    EXPECT_EQ(registry.size(), 0u);
    EXPECT_EQ(registry.source(), "None");
    // The table is still as the failed read left it, so this save must not replace the user's
    // unreadable file with an empty one.
    saveBvsParametersAtShutdown(registry, path);
    EXPECT_EQ(readFile(path), original);
    registry.merge({{bvsKey(26, 3, 8, -2), BvsParameter{}}});
    saveBvsParametersAtShutdown(registry, path);
    EXPECT_NE(readFile(path), original) << "a changed table is saved";
    EXPECT_EQ(readFile(path + ".bak"), original) << "after the unreadable original was put aside";
}

TEST(BvsParameterRegistry, ClearAndMerge)
{
    BvsParameterRegistry registry;
    BvsParameter p;
    p.r0 = 1.5f;
    registry.merge({{1u, p}, {2u, p}});
    p.r0 = 2.0f;
    // Key 1 is replaced and key 2 stays, hence a size of 2 rather than 3.
    registry.merge({{1u, p}});
    EXPECT_EQ(registry.size(), 2u);
    EXPECT_EQ(registry.find(1u)->r0, 2.0f);
    registry.setSource("x.cif");
    registry.clear();
    EXPECT_EQ(registry.size(), 0u);
    EXPECT_EQ(registry.source(), "None");
}
