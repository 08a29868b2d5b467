/*
 * Creates vectors from an origin and a direction and checks what is derived from the direction:
 * length, unit direction, rotation matrix and end points. It then covers the style JSON. Style
 * values live in optional components: getters answer a default while one is absent, the writer
 * records only those present, and the reader drops the existing ones before it sets what it finds.
 * Setters run with s.lock held exclusively, the JSON functions with it released.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <optional>

#include "../SceneFixture.h"
#include "scene/bonds/BondComponents.h"
#include "scene/Components.h"
#include "scene/vectors/VectorManager.h"

using scenetest::Document;
using scenetest::parseJson;

namespace {

// Takes the shared lock itself, so the caller must not hold s.lock. The matrix is copied out so
// that it can be compared after the lock is released.
std::array<float, 16> rotationOf(Structure& s, const VectorEntity& v)
{
    std::shared_lock hold(s.lock);
    std::array<float, 16> m{};
    const float* r = s.registry.get<Scene::RotationMatrixComponent>(v.entity).m;
    std::copy(r, r + 16, m.begin());
    return m;
}

}  // namespace

TEST(VectorEntity, CreationMeasuresAndOrientsTheDirection)
{
    Document doc;
    Structure& s = doc.add();
    const VectorEntity v = s.vectorManager.createVector({1, 2, 3}, {0, 0, 2});
    EXPECT_EQ(v.getTag(), "Vector 1");
    EXPECT_TRUE(s.vectorManager.isVector(v.entity));
    EXPECT_FALSE(s.vectorManager.isVector(entt::null));
    {
        std::shared_lock hold(s.lock);
        const entt::registry& r = s.registry;
        EXPECT_TRUE((r.all_of<Scene::RenderableComponent, Scene::VisibleComponent, Scene::SelectableComponent,
                              Scene::EnableLightingComponent>(v.entity)));
        // No style component exists yet, so the type, width, colour and scales below are defaults.
        EXPECT_FALSE((r.any_of<Scene::UnionStyleComponent, Scene::ColorComponent, Scene::WidthComponent,
                               Scene::LengthScaleComponent, Scene::HeadLengthScaleComponent,
                               Scene::HeadWidthScaleComponent>(v.entity)));
        EXPECT_EQ(v.getOriginF(), (std::array<float, 3>{1, 2, 3}));
        EXPECT_EQ(v.getDirection(), (std::array<double, 3>{0, 0, 2}));
        EXPECT_EQ(v.getLength(), 2.0f);
        const auto& unit = r.get<Scene::NormalizedDirectionComponent>(v.entity);
        EXPECT_EQ(unit.z, 1.0f);
        EXPECT_EQ(v.getType(), 1);
        EXPECT_FLOAT_EQ(v.getWidth(), 0.07f);
        EXPECT_EQ(v.getColor(), (ColorRgba{0, 0, 1, 1}));
        EXPECT_EQ(v.getLengthScale(), 1.0f);
        EXPECT_EQ(v.getHeadLengthScale(), 4.0f);
        EXPECT_EQ(v.getHeadWidthScale(), 2.0f);
    }
    // +Z is the reference axis, so a direction along it needs no rotation.
    EXPECT_EQ(rotationOf(s, v), (std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}));

    // Down: the half turn diag(1, −1, −1). Along x: the third column is +X.
    const VectorEntity down = s.vectorManager.createVector({0, 0, 0}, {0, 0, -1});
    EXPECT_EQ(rotationOf(s, down), (std::array<float, 16>{1, 0, 0, 0, 0, -1, 0, 0, 0, 0, -1, 0, 0, 0, 0, 1}));
    const std::array<float, 16> x = rotationOf(s, s.vectorManager.createVector({0, 0, 0}, {3, 0, 0}));
    // The matrix is stored by columns, so elements 8 to 10 are the third one, where +Z ends up.
    EXPECT_NEAR(x[8], 1.0f, 1e-6f);
    EXPECT_NEAR(x[9], 0.0f, 1e-6f);
    EXPECT_NEAR(x[10], 0.0f, 1e-6f);
    EXPECT_EQ(x[15], 1.0f);
    // A zero direction gives length 0 and leaves the unit direction at zero.
    const VectorEntity zero = s.vectorManager.createVector({0, 0, 0}, {0, 0, 0});
    // Number 4, because the unnamed vector along x took number 3.
    EXPECT_EQ(zero.getTag(), "Vector 4");
    std::shared_lock hold(s.lock);
    EXPECT_EQ(zero.getLength(), 0.0f);
    // There is no length to divide by, so the unit direction must read 0 and not NaN.
    EXPECT_EQ(s.registry.get<Scene::NormalizedDirectionComponent>(zero.entity).x, 0.0f);
}

TEST(VectorEntity, LengthDirectionAndEndPoints)
{
    Document doc;
    Structure& s = doc.add();
    VectorEntity v = s.vectorManager.createVector({0, 0, 0}, {0, 0, 2});
    std::unique_lock hold(s.lock);
    // The magnitude is taken, so -3.5 becomes 3.5, and the stored direction does not follow the
    // new length.
    v.setLength(-3.5);
    EXPECT_EQ(v.getLength(), 3.5f);
    EXPECT_EQ(v.getDirection(), (std::array<double, 3>{0, 0, 2}));
    v.setLengthF(-1.0f);
    EXPECT_EQ(v.getLength(), 1.0f);
    // Back to 2, which the end points in the table rely on.
    v.setLength(2.0);

    struct Case {
        std::int32_t type;
        std::array<float, 3> tail, tip;
    };
    // Types 3, 4 and 5 are centred on the origin and reach half the length of 2 to either side,
    // from -1 to 1. The others, 6 included, start at the origin and end at 2.
    const Case cases[] = {
        {1, {0, 0, 0}, {0, 0, 2}}, {0, {0, 0, 0}, {0, 0, 2}}, {2, {0, 0, 0}, {0, 0, 2}}, {6, {0, 0, 0}, {0, 0, 2}},
        {3, {0, 0, -1}, {0, 0, 1}}, {4, {0, 0, -1}, {0, 0, 1}}, {5, {0, 0, -1}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        v.setType(c.type);
        EXPECT_EQ(v.getEndpointsF(), (std::pair{c.tail, c.tip})) << "type " << c.type;
    }
    // The length, not the stored direction's magnitude, decides where the tip is.
    v.setType(1);
    // Setting a direction also resets the length to its magnitude, so setLength must come
    // afterwards to take effect. The tip is then the unit direction (0, 1, 0) times 1.
    v.setDirection({0, 4, 0});
    EXPECT_EQ(v.getLength(), 4.0f);
    v.setLength(1.0);
    EXPECT_EQ(v.getEndpointsF().second, (std::array<float, 3>{0, 1, 0}));
    EXPECT_EQ(v.getDirection(), (std::array<double, 3>{0, 4, 0}));
}

TEST(VectorEntity, StyleRecordWritesOnlyOverrides)
{
    Document doc;
    Structure& s = doc.add();
    VectorEntity v = s.vectorManager.createVector({0, 0, 0}, {1, 0, 0});
    // Whatever out held before, here a number, is replaced by an object.
    nlohmann::json out = 42;
    EXPECT_EQ(vectorStyleToJson(out, v).dump(), R"({"vectorStyle":{}})");
    {
        std::unique_lock hold(s.lock);
        v.setType(4);
        v.setColor({1, 0, 0, 1});
        v.setWidth(0.123456f);
        s.registry.emplace<Scene::HeadWidthScaleComponent>(v.entity, 3.0f);
    }
    // Keys come out in alphabetical order, as the JSON library sorts them. The width is rounded to
    // four decimals, and the length scale and head length are left out because they have no
    // component.
    EXPECT_EQ(vectorStyleToJson(out, v).dump(),
              R"({"vectorStyle":{"color":[255,0,0,255],"headWidth":3.0,"style":4,"width":0.1235}})");
}

TEST(VectorEntity, StyleReaderDropsOverridesThenClamps)
{
    Document doc;
    Structure& s = doc.add();
    VectorEntity v = s.vectorManager.createVector({0, 0, 0}, {1, 0, 0});
    // Copies the vector's own component, or gives nullopt when it has none, which the getters
    // would hide behind a default. The argument serves only to name the type.
    const auto own = [&](auto component) {
        std::shared_lock hold(s.lock);
        using C = decltype(component);
        const C* c = s.registry.try_get<C>(v.entity);
        return c ? std::optional<C>(*c) : std::nullopt;
    };
    {
        std::unique_lock hold(s.lock);
        v.setColor({0, 1, 0, 1});
        v.setType(3);
    }
    ASSERT_TRUE(vectorStyleFromJson(v, parseJson(R"({"vectorStyle": {"width": 5}})")));
    // 5 is clamped to the upper limit of 2. Colour and type are missing from the record, so the
    // values set above are gone.
    EXPECT_EQ(own(Scene::WidthComponent{})->width, 2.0f);
    EXPECT_FALSE(own(Scene::ColorComponent{}));
    EXPECT_FALSE(own(Scene::UnionStyleComponent{}));

    struct Case {
        const char* text;
        float width, lengthScale, headLength, headWidth;
        std::int32_t type;
    };
    // Rows are independent, since each read drops the overrides of the one before. Limits seen
    // here are 0.1 to 100 for the length scale, at most 8 for the head length, at least 1 for the
    // head width and 0 to 5 for the style. 2.9 is cut to 2, and "wide" is no number, so the
    // default width applies. 1e30 does not fit a 32-bit integer, so it has to be clamped before
    // the conversion.
    const Case cases[] = {
        {R"({"lengthScale": 0.01, "headWidth": 0, "headLength": 100, "style": 9})", 0.07f, 0.1f, 8.0f, 1.0f, 5},
        {R"({"lengthScale": 1e300, "width": -1, "style": -4.7})", 0.0f, 100.0f, 4.0f, 2.0f, 0},
        {R"({"style": 2.9, "headLength": 2, "width": "wide"})", 0.07f, 1.0f, 2.0f, 2.0f, 2},
        {R"({"style": 1e30})", 0.07f, 1.0f, 4.0f, 2.0f, 5},
    };
    for (const Case& c : cases) {
        const std::string text = std::string(R"({"vectorStyle": )") + c.text + "}";
        ASSERT_TRUE(vectorStyleFromJson(v, parseJson(text.c_str()))) << c.text;
        std::shared_lock hold(s.lock);
        EXPECT_FLOAT_EQ(v.getWidth(), c.width) << c.text;
        EXPECT_FLOAT_EQ(v.getLengthScale(), c.lengthScale) << c.text;
        EXPECT_FLOAT_EQ(v.getHeadLengthScale(), c.headLength) << c.text;
        EXPECT_FLOAT_EQ(v.getHeadWidthScale(), c.headWidth) << c.text;
        EXPECT_EQ(v.getType(), c.type) << c.text;
    }
    // A rejected colour is skipped; an accepted one is set.
    ASSERT_TRUE(vectorStyleFromJson(v, parseJson(R"({"vectorStyle": {"color": [1, 2]}})")));
    EXPECT_FALSE(own(Scene::ColorComponent{}));
    ASSERT_TRUE(vectorStyleFromJson(v, parseJson(R"({"vectorStyle": {"color": [255, 255, 0, 255]}})")));
    EXPECT_EQ(own(Scene::ColorComponent{})->color, (ColorRgba{1, 1, 0, 1}));

    // Not an object under "vectorStyle": false, and nothing is dropped.
    for (const char* text : {R"({"vectorStyle": [1, 2]})", R"({"vectorStyle": 3})", R"({"other": {}})", "[1]"})
        EXPECT_FALSE(vectorStyleFromJson(v, parseJson(text))) << text;
    // The colour set by the last accepted record has survived the four refused ones.
    EXPECT_TRUE(own(Scene::ColorComponent{}));
}
