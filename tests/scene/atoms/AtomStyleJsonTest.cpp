/*
 * Checks both directions of copying an atom's look as JSON: the object atomStyleToJson writes, and
 * what atomStyleFromJson makes of well-formed, out-of-range and wrongly typed fields. The pastes
 * all go to one atom in sequence, so each expectation also depends on what the earlier pastes left
 * behind. The test takes the structure's lock for its own setters and for the style, radius and
 * colour getters, and holds none while it calls the two JSON functions.
 */
#include <gtest/gtest.h>

#include "../SceneFixture.h"
#include "scene/atoms/AtomStyleJson.h"

using nlohmann::json;
using scenetest::Document;

using scenetest::parseJson;

TEST(AtomStyleJson, CopiesAnAtomsLook)
{
    Document doc;
    Structure& s = doc.add();
    AtomEntity atom = s.atomManager.createAtom(8, {0, 0, 0}, "", AtomKind::SceneAtom);
    {
        std::unique_lock hold(s.lock);
        atom.setColor({1, 0, 0, 1});
        atom.setRadius(0.5f);
    }
    // The comparison is on text, so it relies on the sorted keys of nlohmann::json and on numbers
    // that are exact in float. A radius of 0.7f would print as a long decimal once widened to
    // double.
    EXPECT_EQ(atomStyleToJson(atom).dump(),
              R"({"atomStyle":{"color":[1.0,0.0,0.0,1.0],"lighting":true,"radius":0.5,"style":0}})");
}

TEST(AtomStyleJson, PastesStyleRadiusColourAndLighting)
{
    Document doc;
    Structure& s = doc.add();
    AtomEntity atom = s.atomManager.createAtom(8, {0, 0, 0}, "", AtomKind::SceneAtom);
    const auto radius = [&] {
        std::shared_lock hold(s.lock);
        return atom.getRadius();
    };
    const auto style = [&] {
        std::shared_lock hold(s.lock);
        return atom.getStyle();
    };
    const float vdw = static_cast<float>(scenetest::testVdwRadius(8));

    // Pasting a style also resets the radius, here to the van der Waals value. A pasted radius is
    // applied after that, which is why 0.7 survives next to style 3 below.
    EXPECT_TRUE(atomStyleFromJson(atom, parseJson(R"({"atomStyle":{"style":3}})")));
    EXPECT_EQ(style(), 3);
    EXPECT_FLOAT_EQ(radius(), vdw);
    atomStyleFromJson(atom, parseJson(R"({"atomStyle":{"style":3,"radius":0.7}})"));
    EXPECT_FLOAT_EQ(radius(), 0.7f);
    atomStyleFromJson(atom, parseJson(R"({"atomStyle":{"style":3,"radius":1}})"));
    EXPECT_FLOAT_EQ(radius(), vdw);   // an integer radius is ignored
    // Styles are limited to 0 to 6, so 9 becomes 6, and that style brings a radius of 0.
    atomStyleFromJson(atom, parseJson(R"({"atomStyle":{"style":9}})"));
    EXPECT_EQ(style(), 6);
    EXPECT_FLOAT_EQ(radius(), 0.0f);
    atomStyleFromJson(atom, parseJson(R"({"atomStyle":{"style":-2}})"));
    EXPECT_EQ(style(), 0);
    atomStyleFromJson(atom, parseJson(R"({"atomStyle":{"style":1e300}})"));
    EXPECT_EQ(style(), 6);   // clamped before the integer conversion
    // Without a style field the radius alone changes, limited to 0 to 1000.
    atomStyleFromJson(atom, parseJson(R"({"atomStyle":{"radius":5000.0}})"));
    EXPECT_FLOAT_EQ(radius(), 1000.0f);
    atomStyleFromJson(atom, parseJson(R"({"atomStyle":{"radius":-1.0}})"));
    EXPECT_FLOAT_EQ(radius(), 0.0f);

    const auto color = [&] {
        std::shared_lock hold(s.lock);
        return atom.getColor();
    };
    // The first four numbers are used and the fifth is ignored. Too few entries, or one that is
    // not a number, leave the whole colour as it was.
    atomStyleFromJson(atom, parseJson(R"({"atomStyle":{"color":[0.1,0.2,0.3,0.4,0.9]}})"));
    EXPECT_EQ(color(), (ColorRgba{0.1f, 0.2f, 0.3f, 0.4f}));
    atomStyleFromJson(atom, parseJson(R"({"atomStyle":{"color":[0.5,0.5,0.5]}})"));
    atomStyleFromJson(atom, parseJson(R"({"atomStyle":{"color":[0.5,"red",0.5,1]}})"));
    EXPECT_EQ(color(), (ColorRgba{0.1f, 0.2f, 0.3f, 0.4f}));
    atomStyleFromJson(atom, parseJson(R"({"atomStyle":{"color":[2,-1,0.5,1]}})"));
    EXPECT_EQ(color(), (ColorRgba{1.0f, 0.0f, 0.5f, 1.0f}));   // clipboard colours are clamped

    atomStyleFromJson(atom, parseJson(R"({"atomStyle":{"lighting":1}})"));
    EXPECT_TRUE(atom.isLightingEnabled());
    atomStyleFromJson(atom, parseJson(R"({"atomStyle":{"lighting":false}})"));
    EXPECT_FALSE(atom.isLightingEnabled());
    // A value that is not an object still returns true, so the result does not tell whether a
    // field was applied.
    EXPECT_TRUE(atomStyleFromJson(atom, parseJson(R"({"atomStyle":17})")));
}
