/*
 * Feeds small grid files built in memory to Orca3dReader, PltReader and BinaryPltReader, then
 * checks the stored surface or the error message. GridRun adds lookups of the surface, its size
 * and its values to the common reader run. The values in the files count 1, 2, 3 and so on, so a
 * stored value tells which place in the file it came from. That is how the tests show that
 * Orca3dReader keeps the file order while the two PLT readers rearrange it. The failure tables
 * separate content that is malformed from content that is merely too short.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "io/import/volumetric/BinaryPltReader.h"
#include "io/import/volumetric/Orca3dReader.h"
#include "io/import/volumetric/PltReader.h"
#include "io/import/ReaderTestSupport.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"

namespace {

// size() and values() look up the entity from surface(), which is entt::null when no surface was
// made, so call them only after ok() has passed. Both return references into the registry of this
// run and must not outlive it.
template <class Reader>
struct GridRun : ReaderRun<Reader>
{
    using ReaderRun<Reader>::ReaderRun;
    entt::entity surface()
    {
        // The base class depends on Reader, so the compiler needs this-> to find at() and the word
        // template to parse view<...> as a template call.
        auto view = this->at().registry.template view<Scene::SurfaceComponent>();
        return view.empty() ? entt::null : *view.begin();
    }
    const Scene::SurfaceGridSizeComponent& size() { return this->at().registry.template get<Scene::SurfaceGridSizeComponent>(surface()); }
    const std::vector<double>& values()
    {
        return this->at().registry.template get<Scene::SurfaceVolumetricDataComponent>(surface()).values;
    }
};

// The separator also follows the last number, so text appended after a sequence starts cleanly.
std::string sequence(unsigned count, const char* separator)
{
    std::string out;
    for (unsigned i = 0; i < count; ++i)
        out += std::to_string(i + 1) + separator;
    return out;
}

// The counts 2 3 4 are stored as 4 3 2, but value 6 stays at index 5. The tab between the steps is
// accepted, and the line after the 24th value is ignored.
TEST(Orca3dReader, CountsReversedValuesInFileOrder)
{
    GridRun<Orca3dReader> run("title\n2 3 4\n0 0 0\n0.1\t0.2 0.3\n" + sequence(24, "\n") + "garbage\n");
    ASSERT_TRUE(run.ok()) << run.firstError();
    EXPECT_EQ(run.size().n[0], 4u);
    EXPECT_EQ(run.size().n[2], 2u);
    EXPECT_DOUBLE_EQ(run.values()[5], 6.0);
    EXPECT_EQ(EntityHandle(&run.at(), run.surface()).getNoteView(), "title");
    EXPECT_EQ(run.reader.flags()[19], 1);
}

TEST(Orca3dReader, Messages)
{
    const std::string invalid = "Error while parsing the volumetric data: the format appears to be invalid.";
    const std::string missing = "Error while parsing the volumetric data: data points are missing.";
    // Counts of 1 and 10001 are out of range, and an origin of two numbers is malformed. The blank
    // line among the values is invalid even though enough numbers follow it. 10000 × 10000 × 40
    // keeps each axis in range, yet its 4,000,000,000 points exceed a signed 32-bit integer and
    // must be reported as missing.
    const std::pair<std::string, std::string> cases[] = {
        {"t\n2  3 4\n", invalid},
        {"t\n1 3 4\n", invalid},
        {"t\n2 3 10001\n", invalid},
        {"t\n2 3 4\n0 0\n" + sequence(24, "\n"), invalid},
        {"t\n2 2 2\n0 0 0\n1 1 1\n1\n\n" + sequence(8, "\n"), invalid},
        {"t\n2 2 2\n0 0 0\n1 1 1\n1\n2\n", missing},
        {"t\n", missing},
        {"t\n10000 10000 40\n0 0 0\n1 1 1\n1\n", missing},
    };
    for (const auto& [text, error] : cases) {
        GridRun<Orca3dReader> run(text);
        EXPECT_FALSE(run.ok()) << text;
        EXPECT_EQ(run.firstError(), error) << text;
    }
}

TEST(PltReader, ValuesAreTransposed)
{
    GridRun<PltReader> run("3 2\n2 3 4\n0 1 0 2 0 3\n" + sequence(24, " ") + "\n");
    ASSERT_TRUE(run.ok()) << run.firstError();
    EXPECT_EQ(run.size().n[0], 4u);
    EXPECT_EQ(run.size().n[1], 3u);
    EXPECT_EQ(run.size().n[2], 2u);
    // In the file x runs fastest, in the store z does, so the index is 6x + 2y + z. The second
    // value (x = 1) lands at 6, and the fifth (y = 1) at 2.
    const auto& v = run.values();
    EXPECT_DOUBLE_EQ(v[0], 1.0);
    EXPECT_DOUBLE_EQ(v[6], 2.0);
    EXPECT_DOUBLE_EQ(v[12], 3.0);
    EXPECT_DOUBLE_EQ(v[18], 4.0);
    EXPECT_DOUBLE_EQ(v[2], 5.0);
    // The ranges are listed z first, like the counts. A step is the range divided by the points
    // minus one: 3 / (4 - 1) = 1 for x.
    const auto& steps = run.at().registry.get<Scene::SurfaceGridVectorsComponent>(run.surface());
    EXPECT_DOUBLE_EQ(steps.m[0], 1.0);  // x: 0..3 over 4 points
    EXPECT_DOUBLE_EQ(steps.m[8], 1.0);  // z: 0..1 over 2 points
}

TEST(PltReader, Messages)
{
    const std::string invalid = "Error while parsing the binary PLT file: the format appears to be invalid.";
    const std::string missing = "Error while parsing the binary PLT file: data points are missing.";
    // A line of 40 values gives only 32 of the 64 points.
    const std::string forty = "3 1\n4 4 4\n0 1 0 1 0 1\n" + sequence(40, " ") + "\n";
    // The invalid entries break one rule each: a first number other than 3, a second number of
    // 1000, an axis with one point, a range of zero length, and a word among the values.
    const std::pair<std::string, std::string> cases[] = {
        {"2 1\n2 2 2\n0 1 0 1 0 1\n", invalid},
        {"3 1000\n2 2 2\n0 1 0 1 0 1\n", invalid},
        {"3 1\n2 2 1\n0 1 0 1 0 1\n", invalid},
        {"3 1\n2 2 2\n0 1 0 1 1 1\n", invalid},
        {"3 1\n2 2 2\n0 1 0 1 0 1\n1 2 x " + sequence(8, " "), invalid},
        {"3 1\n2 2 2\n0 1 0 1 0 1\n1 2 3\n", missing},
        {forty, missing},
        {"3 1\n40 10000 10000\n0 1 0 1 0 1\n1\n", missing},
    };
    for (const auto& [text, error] : cases) {
        GridRun<PltReader> run(text);
        EXPECT_FALSE(run.ok()) << text;
        EXPECT_EQ(run.firstError(), error) << text;
    }
}

// The header takes 5 integers and 6 floats of 4 bytes, 44 bytes in all, in the machine's byte
// order. The number of values is separate from the counts, so a caller can build a file that is
// too short.
std::string binaryPlt(int32_t nz, int32_t ny, int32_t nx, std::size_t values)
{
    std::string out;
    // Copies exactly four bytes, so it may only be given the address of a 4-byte object such as
    // int32_t or float.
    const auto put = [&](const void* p) { out.append(static_cast<const char*>(p), 4); };
    const int32_t head[5] = {3, 1, nz, ny, nx};
    for (const int32_t& h : head)
        put(&h);
    const float ranges[6] = {0, 1, 0, 2, 0, 3};
    for (const float& r : ranges)
        put(&r);
    for (std::size_t i = 0; i < values; ++i) {
        const float v = static_cast<float>(i + 1);
        put(&v);
    }
    return out;
}

TEST(BinaryPltReader, HeaderValuesAndShortFiles)
{
    // Bytes after the 24th value are ignored.
    GridRun<BinaryPltReader> run(binaryPlt(2, 3, 4, 24) + "extra");
    ASSERT_TRUE(run.ok()) << run.firstError();
    EXPECT_DOUBLE_EQ(run.values()[6], 2.0);
    EXPECT_DOUBLE_EQ(run.values()[2], 5.0);

    const std::string invalid = "Error while parsing the binary PLT file: the format appears to be invalid.";
    const std::string missing = "Error while parsing the binary PLT file: data points are missing.";
    // Cutting the header to 43 of its 44 bytes is invalid, while a full header with 23 of 24
    // values has data missing. The last case passes the axis limits but would need 16 GB of
    // values.
    const std::pair<std::string, std::string> cases[] = {
        {binaryPlt(2, 3, 4, 23), missing},
        {binaryPlt(2, 3, 4, 0).substr(0, 43), invalid},
        {binaryPlt(-2, 3, 4, 24), invalid},
        {binaryPlt(1, 3, 4, 24), invalid},
        {binaryPlt(10001, 3, 4, 24), invalid},
        {binaryPlt(40, 10000, 10000, 1), missing},
    };
    for (const auto& [bytes, error] : cases) {
        GridRun<BinaryPltReader> bad(bytes);
        EXPECT_FALSE(bad.ok());
        EXPECT_EQ(bad.firstError(), error);
    }
}

}  // namespace
