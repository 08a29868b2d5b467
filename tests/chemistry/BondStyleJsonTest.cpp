/*
 * Checks that a bond's look is written to JSON and read back within limits. Each test works on a
 * single carbon–oxygen bond and compares snapshots taken before and after a read, so that values
 * which must not change are covered as well. The reader leaves unusable values alone and still
 * reports success. Scene data is changed under a unique lock that is released before the JSON
 * functions or the snapshot run.
 */
#include <gtest/gtest.h>

#include "BondingFixture.h"
#include "chemistry/BondStyleJson.h"
#include "scene/Components.h"

using nlohmann::json;

namespace {

// A document with one bond of length 1.2. The members are initialised in the order of declaration,
// and each uses the ones above it, so they cannot be reordered.
struct BondedPair {
    scenetest::Document doc;
    Structure& s = doc.add();
    AtomEntity a = bondingtest::sceneAtom(s, 6, {0, 0, 0});
    AtomEntity b = bondingtest::sceneAtom(s, 8, {0, 0, 1.2});
    BondEntity bond = s.bondManager->createBond(a.entity, b.entity, 1, BondCreationMode::Create);

    // A snapshot by value, which stays as it was when the bond changes afterwards.
    struct Look {
        std::uint8_t fragments;
        float radius;
        int style;
        ColorRgba first, second;
        bool lighting;
        std::uint8_t type;
        entt::entity atomA, atomB;
        float length;
    };
    Look look()
    {
        // Takes the lock itself, so a caller must have released its own unique lock first or the
        // thread would block on itself.
        std::shared_lock hold(s.lock);
        // These are the colours stored for the bond, which need not be the ones written for style
        // 0.
        const Scene::BondColorComponent colors = storedBondColors(s.registry, bond.entity);
        return {s.registry.get<Scene::BondTypeComponent>(bond.entity).fragments, bond.getRadius(), bond.getStyle(),
            colors.first, colors.second, s.registry.all_of<Scene::EnableLightingComponent>(bond.entity),
            bond.getType(), bond.getAtomA(), bond.getAtomB(), bond.getLength()};
    }
};

json parse(const char* text)
{
    // With exceptions off, bad text gives a discarded value. The check is an EXPECT because ASSERT
    // cannot be used in a function that returns a value.
    json value = json::parse(text, nullptr, false);
    EXPECT_FALSE(value.is_discarded()) << text;
    return value;
}

TEST(BondStyleJson, WritesEveryKeyWithFloatColours)
{
    BondedPair p;
    ASSERT_FALSE(p.bond.isNull());
    {
        std::unique_lock hold(p.s.lock);
        p.bond.setStyle(2);
        p.bond.setColors({1, 0, 0, 1}, {0, 0, 1, 1});
        // The float is widened to double when written, hence 0.10000000149011612 in the text
        // below.
        p.bond.setRadius(0.1f);
        p.bond.setFragments(3);
        p.s.registry.emplace_or_replace<Scene::EnableLightingComponent>(p.bond.entity);
    }
    const json out = bondStyleToJson(p.bond);
    // The whole text can be compared because nlohmann::json keeps object keys sorted.
    EXPECT_EQ(out.dump(), R"({"bondStyle":{"firstColor":[1.0,0.0,0.0,1.0],"fragments":3,"lighting":true,)"
                          R"("radius":0.10000000149011612,"secondColor":[0.0,0.0,1.0,1.0],"style":2}})");
    for (const json& c : out["bondStyle"]["firstColor"])
        EXPECT_TRUE(c.is_number_float());

    // Style 0 writes the atoms' colours, whatever the bond's own colour holds.
    ColorRgba atomColor;
    {
        std::unique_lock hold(p.s.lock);
        p.bond.setStyle(0);
        // Copied under the lock, to be compared once it is released. Atom a is the bond's first
        // side and so supplies firstColor.
        atomColor = p.a.getColor();
    }
    const json byAtoms = bondStyleToJson(p.bond)["bondStyle"];
    EXPECT_EQ(byAtoms["style"], 0);
    EXPECT_FLOAT_EQ(byAtoms["firstColor"][0].get<float>(), atomColor.r);
    EXPECT_FLOAT_EQ(byAtoms["firstColor"][2].get<float>(), atomColor.b);
}

TEST(BondStyleJson, ReadsEachKeyWithinItsLimits)
{
    // Negative numbers mark fields that must stay unchanged, which works because valid results are
    // never below zero. Fragments are held to 1–255, the radius to 0–5 and the style to 0–3.
    // Fractions are cut off, so 2.9 gives 2, and limits apply before narrowing: 300 gives 255,
    // where wrapping to eight bits would give 44.
    struct Case {
        const char* style;   // the inner object
        int fragments;       // expected afterwards; -1: unchanged
        float radius;        // < -1: unchanged
        int styleNumber;     // -1: unchanged
    } cases[] = {
        {R"({"fragments": 0})", 1, -2, -1},
        {R"({"fragments": -5})", 1, -2, -1},
        {R"({"fragments": 300})", 255, -2, -1},
        {R"({"fragments": 2.9})", 2, -2, -1},
        {R"({"fragments": 1e300})", 255, -2, -1},
        {R"({"fragments": "3"})", -1, -2, -1},
        {R"({"radius": 7.5})", -1, 5.0f, -1},
        {R"({"radius": -1.0})", -1, 0.0f, -1},
        {R"({"radius": 0.25})", -1, 0.25f, -1},
        {R"({"radius": 1})", -1, -2, -1},     // integers are not radii
        {R"({"style": 9})", -1, -2, 3},
        {R"({"style": -1})", -1, -2, 0},
        {R"({"style": 1.7})", -1, -2, 1},
        {R"({"style": true})", -1, -2, -1},
    };
    for (const Case& c : cases) {
        // A new pair for each case, so that one case's values cannot hide another's failure.
        BondedPair p;
        const BondedPair::Look before = p.look();
        const std::string text = std::string(R"({"bondStyle": )") + c.style + "}";
        // An ignored value is not an error, so the answer is true for wrong types too.
        EXPECT_TRUE(bondStyleFromJson(p.bond, parse(text.c_str()))) << c.style;
        const BondedPair::Look after = p.look();
        EXPECT_EQ(after.fragments, c.fragments < 0 ? before.fragments : c.fragments) << c.style;
        EXPECT_FLOAT_EQ(after.radius, c.radius < -1 ? before.radius : c.radius) << c.style;
        EXPECT_EQ(after.style, c.styleNumber < 0 ? before.style : c.styleNumber) << c.style;
        // Reading a style must leave the bond's type and its atoms alone.
        EXPECT_EQ(after.type, before.type) << c.style;
        EXPECT_EQ(after.atomA, before.atomA) << c.style;
        EXPECT_EQ(after.atomB, before.atomB) << c.style;
    }
}

TEST(BondStyleJson, ColoursAndLighting)
{
    BondedPair p;
    const BondedPair::Look before = p.look();
    bondStyleFromJson(p.bond, parse(R"({"bondStyle": {"firstColor": [255, 0, 0, 255], "secondColor": [1, 0, 0],
                                       "lighting": false}})"));
    BondedPair::Look after = p.look();
    EXPECT_FLOAT_EQ(after.first.r, 255.0f);   // taken as they are, not scaled
    EXPECT_FLOAT_EQ(after.first.a, 255.0f);
    EXPECT_FLOAT_EQ(after.second.r, before.second.r);   // three elements: skipped
    EXPECT_FALSE(after.lighting);

    // This second read acts on the results of the first. A rejected firstColor therefore still
    // shows 255 rather than 0.5, and lighting stays off although 1 is given.
    bondStyleFromJson(p.bond, parse(R"({"bondStyle": {"firstColor": [0.5, 0.5, true, 1], "secondColor":
                                       [0.25, 0.5, 0.75, 1, 9], "lighting": 1}})"));
    after = p.look();
    EXPECT_FLOAT_EQ(after.first.r, 255.0f);   // a boolean element rejects the array
    EXPECT_FLOAT_EQ(after.second.b, 0.75f);   // the first four of a longer array
    EXPECT_FALSE(after.lighting);             // only booleans switch lighting
}

TEST(BondStyleJson, EmptyStyleRecomputesTheGeometry)
{
    BondedPair p;
    const BondedPair::Look before = p.look();
    {
        // Move an atom behind the bond's back: only a geometry update brings the length along.
        std::unique_lock hold(p.s.lock);
        p.b.setCoordinate({0, 0, 2.0});
    }
    // No key is present, yet the read succeeds and brings the length from 1.2 to 2.0.
    EXPECT_TRUE(bondStyleFromJson(p.bond, parse(R"({"bondStyle": {}})")));
    const BondedPair::Look after = p.look();
    EXPECT_FLOAT_EQ(before.length, 1.2f);
    EXPECT_FLOAT_EQ(after.length, 2.0f);
    EXPECT_EQ(after.fragments, before.fragments);
    EXPECT_FLOAT_EQ(after.radius, before.radius);
    EXPECT_EQ(after.lighting, before.lighting);
}

}  // namespace
