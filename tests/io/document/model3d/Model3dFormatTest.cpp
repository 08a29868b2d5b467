// The format of a chosen file, and the writer of each format.
#include "io/document/model3d/Model3dFormat.h"

#include <gtest/gtest.h>

#include "io/document/model3d/Model3dFixture.h"

// Checks how a format is chosen and that each one reaches its own writer. A known extension wins
// in either case of letters, and the name filter decides when there is none. The second test
// writes one collected scene both ways and tells the results apart by their first bytes.
TEST(Model3dFormat, ChosenByExtensionThenFilter)
{
    struct Case { const char* path; const char* filter; Model3dFormat format; };
    const Case cases[] = {
        {"/tmp/a.glb", kUsdaNameFilter, Model3dFormat::Glb},
        {"/tmp/a.USDA", kGlbNameFilter, Model3dFormat::Usda},
        {"/tmp/a", kUsdaNameFilter, Model3dFormat::Usda},
        {"/tmp/a", kGlbNameFilter, Model3dFormat::Glb},
        {"/tmp/a.usd", "", Model3dFormat::Glb},
    };
    for (const Case& c : cases)
        EXPECT_EQ(model3dFormatFor(c.path, c.filter), c.format) << c.path;
    // Only the last extension counts: .txt names no format, so the filter decides.
    EXPECT_EQ(model3dFormatFor("/tmp/a.glb.txt", kUsdaNameFilter), Model3dFormat::Usda);
}

TEST(Model3dFormat, WritesEitherFormatAndRefusesPastTheLimit)
{
    model3dtest::Model model(model3dtest::Fixture::BondedPair);
    Model3dScene scene;
    ASSERT_EQ(collectModel3dScene(*model.structure, scene, model3dMinimumBytesPerShape(Model3dFormat::Usda)),
              Model3dStatus::Ok);
    std::vector<char> bytes;
    ASSERT_EQ(writeModel3dScene(scene, Model3dFormat::Glb, bytes), Model3dStatus::Ok);
    EXPECT_EQ(std::string(bytes.data(), 4), "glTF");
    ASSERT_EQ(writeModel3dScene(scene, Model3dFormat::Usda, bytes), Model3dStatus::Ok);
    EXPECT_EQ(std::string(bytes.data(), 9), "#usda 1.0");
    // Three shapes need more than 400 bytes, and the refusal clears the earlier text.
    EXPECT_EQ(writeModel3dScene(scene, Model3dFormat::Usda, bytes, 400), Model3dStatus::TooLarge);
    EXPECT_TRUE(bytes.empty());
}
