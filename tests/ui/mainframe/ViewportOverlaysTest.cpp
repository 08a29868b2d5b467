// Overlays of the scene viewport: the measurement read-out, the hidden-objects list and the
// status message's fade.
#include "ui/mainframe/ViewportOverlays.h"

#include <gtest/gtest.h>

#include <cmath>

#include "scene/contexts/SceneContext.h"

using namespace Tolmerand::UI;

// Feeds fixed values to three independent functions that build what the overlays show: text lines
// from atom positions, a list from visibility bits, and an opacity and anchor from a time. No
// window is drawn, so strings are compared exactly, spacing included.
TEST(ViewportOverlays, MeasurementReadoutOfTwoToFourAtoms)
{
    // The order of the atoms matters: they form a path with unit steps along −x, +y and +z. That
    // gives three distances, two right angles and one dihedral, whose sign comes from the path's
    // direction of turn.
    const std::vector<Position3> atoms = {{1, 0, 0}, {0, 0, 0}, {0, 1, 0}, {0, 1, 1}};
    const std::vector<std::string> four = measurementReadoutLines(atoms);
    ASSERT_EQ(four.size(), 3u);
    EXPECT_EQ(four[0], "Distance(s):       1.000 Å   1.000 Å   1.000 Å");
    EXPECT_EQ(four[1], "Angle(s):          90.000°   90.000°");
    EXPECT_EQ(four[2], "Dihedral Angle:   -90.000°");

    EXPECT_EQ(measurementReadoutLines({atoms[0], atoms[1]}).size(), 1u);
    EXPECT_EQ(measurementReadoutLines({atoms[0], atoms[1], atoms[2]}).size(), 2u);
    EXPECT_TRUE(measurementReadoutLines({atoms[0]}).empty());
    // Coinciding atoms: no direction, no NaN.
    const std::vector<std::string> same = measurementReadoutLines({{0, 0, 0}, {0, 0, 0}, {0, 0, 0}});
    // The angle line is still present for three atoms at one point, although normalising a
    // zero-length step would divide zero by zero.
    ASSERT_EQ(same.size(), 2u);
    EXPECT_EQ(same[1].find("nan"), std::string::npos) << same[1];
}

TEST(ViewportOverlays, HiddenObjectsListTheSwitchesThatAreOff)
{
    using Scene::VisibilityBit;
    // With every bit set the heading is left out too.
    EXPECT_EQ(hiddenObjectsText(0xffffffffu), "");
    const std::uint32_t noSurfaces = 0xffffffffu & ~static_cast<std::uint32_t>(VisibilityBit::Surfaces);
    EXPECT_EQ(hiddenObjectsText(noSurfaces), "Hidden Objects:\n- Surfaces");
    // The mask carries no order, so the sequence in the text comes from the function.
    const std::uint32_t two = 0xffffffffu & ~static_cast<std::uint32_t>(VisibilityBit::ReferenceAxes)
        & ~static_cast<std::uint32_t>(VisibilityBit::Atoms);
    EXPECT_EQ(hiddenObjectsText(two), "Hidden Objects:\n- Atoms\n- Reference Axes");
}

TEST(ViewportOverlays, StatusMessageFadesInItsLastQuarterSecond)
{
    EXPECT_FLOAT_EQ(messageFade(1.0).alpha, 1.0f);
    EXPECT_FLOAT_EQ(messageFade(1.0).anchor, 0.85f);
    const MessageFade late = messageFade(0.1);
    // At 0.1 the exponent is 8 × 0.1 = 0.8, which gives an alpha of about 0.551.
    EXPECT_NEAR(late.alpha, 1.0 - std::exp(-0.8), 1e-6);
    EXPECT_GT(late.anchor, 0.85f);
    EXPECT_LE(messageFade(0.0).anchor, 0.9f + 1e-6f);
}
