/*
 * Checks that a line's end points, length, direction and model matrix stay consistent as it is
 * created, turned, stretched and moved. The matrix scales a cylinder by width across and by length
 * along the line, and puts it at the midpoint. Geometry edits run under an exclusive lock held by
 * the test, while the style functions are called with the lock released.
 */
#include <gtest/gtest.h>

#include <mutex>

#include "../SceneFixture.h"
#include "scene/bonds/BondComponents.h"
#include "scene/Components.h"
#include "scene/KindComponents.h"
#include "scene/lines/LineEntity.h"

using scenetest::Document;
using scenetest::parseJson;

namespace {

// The pointer leads into the registry, so the caller must hold the lock while reading through it.
const float* modelOf(Structure& s, const LineEntity& line)
{
    return s.registry.get<Scene::ModelMatrixComponent>(line.entity).m;
}

void expectMatrix(const float* m, const std::array<float, 16>& expected)
{
    for (int i = 0; i < 16; ++i)
        EXPECT_NEAR(m[i], expected[i], 1e-6f) << "element " << i;
}

}  // namespace

TEST(LineEntity, CreationPlacesTheCylinder)
{
    Document doc;
    Structure& s = doc.add();
    const float w = 0.1f;
    LineEntity up = s.lineManager.createLine({0, 0, 0}, {0, 0, 2}, {1, 0, 0, 1}, w);
    LineEntity down = s.lineManager.createLine({0, 0, 0}, {0, 0, -1}, {1, 0, 0, 1}, w);
    EXPECT_EQ(up.getTag(), "Line 1");
    EXPECT_EQ(down.getTag(), "Line 2");
    EXPECT_TRUE(s.lineManager.isLine(up.entity));
    std::shared_lock hold(s.lock);
    const auto& data = s.registry.get<Scene::LineDataComponent>(up.entity);
    EXPECT_DOUBLE_EQ(data.length, 2.0);
    EXPECT_DOUBLE_EQ(data.direction[2], 1.0);
    EXPECT_EQ(data.fragments, 1);
    EXPECT_EQ(up.getPositionF(), (std::array<float, 3>{0, 0, 1}));
    // Stored by columns: the first two carry the width, the third the direction times the length
    // of 2, the last the midpoint (0, 0, 1).
    expectMatrix(modelOf(s, up), {w, 0, 0, 0, 0, w, 0, 0, 0, 0, 2, 0, 0, 0, 1, 1});
    // Pointing down: the half turn that flips y and z.
    expectMatrix(modelOf(s, down), {w, 0, 0, 0, 0, -w, 0, 0, 0, 0, -1, 0, 0, 0, -0.5f, 1});
    const auto ends = s.getLineEndpointsF(down.entity);
    EXPECT_EQ(ends.second, (std::array<float, 3>{0, 0, -1}));
}

TEST(LineEntity, TurningMovingAndStretchingKeepTheCentre)
{
    Document doc;
    Structure& s = doc.add();
    LineEntity line = s.lineManager.createLine({0, 0, -1}, {0, 0, 1}, {1, 1, 1, 1}, 0.05f);
    std::unique_lock hold(s.lock);
    auto& data = s.registry.get<Scene::LineDataComponent>(line.entity);
    // Both inputs are too short to use, 5e-5 as a length and 1e-5 as a direction. They are
    // ignored, so the line keeps its end points and its length of 2.
    line.setLength(5e-5);
    line.setDirection({1e-5, 0, 0});
    EXPECT_DOUBLE_EQ(data.end[2], 1.0);
    EXPECT_DOUBLE_EQ(data.length, 2.0);

    // Only the orientation of the vector counts for the end points: the centre stays at 0 and the
    // length at 2, giving x from −1 to 1 although the vector is 3 long.
    line.setDirection({3, 0, 0});
    EXPECT_DOUBLE_EQ(data.origin[0], -1.0);
    EXPECT_DOUBLE_EQ(data.end[0], 1.0);
    EXPECT_DOUBLE_EQ(data.direction[0], 3.0);   // stored as given
    EXPECT_NEAR(modelOf(s, line)[8], 2.0f, 1e-6f);   // third column along +x, scaled by the length

    line.setLength(4.0);
    EXPECT_DOUBLE_EQ(data.origin[0], -2.0);
    EXPECT_DOUBLE_EQ(data.end[0], 2.0);
    EXPECT_DOUBLE_EQ(data.direction[0], 3.0);

    // The move shifts the centre and keeps the length of 4: x runs from 1 − 2 = −1 to 1 + 2 = 3,
    // so the direction becomes 3 − (−1) = 4.
    line.setPosition({1, 2, 3});
    EXPECT_DOUBLE_EQ(data.origin[0], -1.0);
    EXPECT_DOUBLE_EQ(data.end[1], 2.0);
    EXPECT_DOUBLE_EQ(data.direction[0], 4.0);   // setEndpoints writes end − start
    EXPECT_EQ(line.getPositionF(), (std::array<float, 3>{1, 2, 3}));
    EXPECT_FLOAT_EQ(modelOf(s, line)[12], 1.0f);
}

TEST(LineEntity, StyleJsonClampsAndIgnoresWrongTypes)
{
    Document doc;
    Structure& s = doc.add();
    LineEntity line = s.lineManager.createLine({0, 0, 0}, {0, 0, 1}, {1, 0, 0, 1}, 0.25f);
    EXPECT_EQ(lineStyleToJson(line).dump(), R"({"lineStyle":{"color":[255,0,0,255],"fragments":1,"width":0.25}})");
    struct Case {
        const char* in;
        float width;
        int fragments;
    };
    // The cases share one line and build on each other. Width is held to 0 to 2 and must be a
    // float, so the integer 1 leaves the 2.0 of the first case. Fragments are held to 0 to 255 and
    // must be an integer, so 3.5 leaves the 0 of the case before.
    const Case cases[] = {
        {R"({"lineStyle":{"width":5.0}})", 2.0f, 1},
        {R"({"lineStyle":{"width":1}})", 2.0f, 1},
        {R"({"lineStyle":{"fragments":300}})", 2.0f, 255},
        {R"({"lineStyle":{"fragments":-4}})", 2.0f, 0},
        {R"({"lineStyle":{"fragments":3.5,"width":-1.0}})", 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_TRUE(lineStyleFromJson(line, parseJson(c.in)));
        std::shared_lock hold(s.lock);
        EXPECT_FLOAT_EQ(s.registry.get<Scene::WidthComponent>(line.entity).width, c.width);
        EXPECT_EQ(s.registry.get<Scene::LineDataComponent>(line.entity).fragments, c.fragments);
    }
    EXPECT_FALSE(lineStyleFromJson(line, parseJson(R"({"lineStyle":[1]})")));
    EXPECT_TRUE(lineStyleFromJson(line, parseJson(R"({"lineStyle":{"color":[0,0,255,255]}})")));
    std::shared_lock hold(s.lock);
    EXPECT_EQ(line.getColor(), (ColorRgba{0, 0, 1, 1}));
}
