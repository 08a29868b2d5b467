// The drawn-bond rule shared by the renderer and the 3D model export: hidden hydrogen ends, the
// drawn radius, the colour of the halves, the lines of multiple bonds and the fragments.
#include "scene/bonds/BondVisibility.h"

#include <gtest/gtest.h>

#include <mutex>

#include "../SceneFixture.h"
#include "chemistry/BondManager.h"
#include "scene/atoms/AtomEntity.h"
#include "scene/atoms/AtomManager.h"
#include "scene/bonds/BondEntity.h"
#include "scene/bonds/BondType.h"

// One hydrogen end is enough to hide the bond, whichever end it is, so mixed pairs are listed in
// both orders.
TEST(BondVisibility, HydrogenEndsHideTheBondOnlyWhileHydrogenIsHidden)
{
    struct Case {
        std::uint8_t a, b;
        bool hydrogenHidden;
        bool shown;
    };
    const Case cases[] = {
        {6, 6, true, true},  {1, 6, true, false}, {6, 1, true, false},
        {1, 1, true, false}, {1, 6, false, true}, {1, 1, false, true},
    };
    for (const Case& c : cases) {
        // The elements are bytes, which a stream would print as characters, hence the conversion
        // to int.
        SCOPED_TRACE(testing::Message() << int(c.a) << "-" << int(c.b) << " hidden " << c.hydrogenHidden);
        scenetest::Document document;
        Structure& s = document.add();
        const AtomEntity a = s.atomManager.createAtom(c.a, {0, 0, 0}, "A", AtomKind::SceneAtom);
        const AtomEntity b = s.atomManager.createAtom(c.b, {0, 0, 1}, "B", AtomKind::SceneAtom);
        const BondEntity bond = s.bondManager->createBond(a.entity, b.entity, 1, BondCreationMode::Create);
        std::shared_lock hold(s.lock);
        EXPECT_EQ(isBondShown(bond, c.hydrogenHidden), c.shown);
    }
}

// The drawn radius is the stored one times the scale: 0.2 × 0.5 = 0.1. With no radius component
// the result is 0 whatever the scale.
TEST(BondVisibility, RadiusIsScaledAndAbsentMeansZero)
{
    scenetest::Document document;
    Structure& s = document.add();
    const AtomEntity a = s.atomManager.createAtom(6, {0, 0, 0}, "A", AtomKind::SceneAtom);
    const AtomEntity b = s.atomManager.createAtom(6, {0, 0, 1}, "B", AtomKind::SceneAtom);
    const BondEntity bond = s.bondManager->createBond(a.entity, b.entity, 1, BondCreationMode::Create);
    std::unique_lock hold(s.lock);
    // Works whether or not createBond already gave the bond a radius component.
    s.registry.emplace_or_replace<Scene::RadiusComponent>(bond.entity, Scene::RadiusComponent{0.2f});
    EXPECT_FLOAT_EQ(drawnBondRadius(s, bond.entity, 0.5f), 0.1f);
    EXPECT_FLOAT_EQ(drawnBondRadius(s, bond.entity, 0.0f), 0.0f);
    s.registry.remove<Scene::RadiusComponent>(bond.entity);
    EXPECT_EQ(drawnBondRadius(s, bond.entity, 2.0f), 0.0f);
}

// Each channel may differ slightly, alpha included. The limit lies between 1e-5, which still
// counts as alike, and 1e-3, which does not.
TEST(BondVisibility, HalvesAreAlikeWithinTheColourThreshold)
{
    const ColorRgba grey{0.5f, 0.5f, 0.5f, 1.0f};
    struct Case {
        const char* name;
        ColorRgba other;
        bool alike;
    };
    const Case cases[] = {
        {"equal", grey, true},
        {"1e-5 apart in one channel", {0.50001f, 0.5f, 0.5f, 1.0f}, true},
        {"1e-3 apart in one channel", {0.501f, 0.5f, 0.5f, 1.0f}, false},
        {"alpha alone differs", {0.5f, 0.5f, 0.5f, 0.5f}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Asked in both orders, because the answer must not depend on which half comes first.
        EXPECT_EQ(bondHalvesAlike(grey, c.other), c.alike);
        EXPECT_EQ(bondHalvesAlike(c.other, grey), c.alike);
    }
}

// Double and triple bonds give 2 and 3 lines, and only while multiple bonds are shown. The other
// types listed give one line, the quadruple bond included.
TEST(BondVisibility, LinesOfTheBondTypes)
{
    struct Case {
        BondType type;
        bool multipleShown;
        unsigned lines;
    };
    const Case cases[] = {
        {BondType::Single, true, 1},    {BondType::Double, true, 2},   {BondType::Triple, true, 3},
        {BondType::Double, false, 1},   {BondType::Triple, false, 1},  {BondType::Aromatic, true, 1},
        {BondType::Quadruple, true, 1}, {BondType::Hydrogen, true, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bondLineCount(static_cast<std::uint8_t>(c.type), c.multipleShown), c.lines)
            << int(c.type) << " multiple " << c.multipleShown;
}

// The rows follow two rules. The model matrix draws a bond that has one line, at most one fragment
// and halves alike. Other bonds need at least one fragment to be drawn. For example, 1 line with 0
// fragments is drawn when the halves are alike, but lost when they differ, since there is no
// fragment to colour by halves.
TEST(BondVisibility, FragmentsLinesAndColoursChooseHowABondIsDrawn)
{
    struct Case {
        unsigned lines, fragments;
        bool alike;
        bool byModelMatrix;
        bool drawn;
    };
    const Case cases[] = {
        {1, 1, true, true, true},     // the plain bond
        {1, 0, true, true, true},     // no fragments, yet the model matrix draws it
        {1, 0, false, false, false},  // no fragments to split into halves
        {2, 0, true, false, false},   // no fragments for the lines
        {1, 2, true, false, true},    // dashes
        {2, 1, true, false, true},    // a double bond's lines
        {1, 1, false, false, true},   // two coloured halves
    };
    for (const Case& c : cases) {
        // The trace names the inputs, so a failure of either check can be matched to its row.
        SCOPED_TRACE(testing::Message() << c.lines << " lines, " << c.fragments << " fragments, alike " << c.alike);
        EXPECT_EQ(isDrawnByModelMatrix(c.lines, c.fragments, c.alike), c.byModelMatrix);
        EXPECT_EQ(isBondDrawn(c.lines, c.fragments, c.alike), c.drawn);
    }
}
